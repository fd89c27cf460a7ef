#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tavu::db {
class TSQLConnection;
}

// The numbers of the panel, read from the totals the engine keeps (or counted with GROUP BY, the
// reference they must equal): no widget here. Every bar carries the condition that selects its
// declarations in the list statement (alias "e") and the values bound to it, so the list opened from
// a bar holds exactly the bar's count.
namespace tavu {

using TParametros = QList<QPair<QString, QVariant>>;

struct TBarra
{
    QString rotulo;     // on the chart's axis and in the table's first column
    QString descricao;  // the table's second column (section name, accountant); may be empty
    qint64 quantidade = 0;
    QString condicao;   // SQL over "e" (tb_empresa); values only as :parameters
    TParametros parametros;
    QString rotuloEixo;  // a shorter label under the bar, when the axis has little room
};

struct TGrafico
{
    QString nome;          // object names and the sheet's name
    QString titulo;        // the tab, the printed page and the sheet's first line
    QString colunaRotulo;  // header of the table's first column
    QString colunaDescricao;  // header of the second column; empty: no such column
    bool horizontal = false;  // long category names read better on horizontal bars
    QList<TBarra> barras;

    qint64 Total() const;
};

// The charts, in the order of the screen's tabs.
enum IndiceGrafico { gCnae, gBairro, gContribuinte, gPessoa, gAlteracoesMes, gAberturasAno, gContadores, gQuantidade };

// The chart's short name: its tab and its sheet (at most 31 characters).
QString NomeAba(int grafico);

// Where the counts come from: the totals the engine keeps in TB_PAINEL_CONTAGEM (what the panel
// shows), or GROUP BY over every declaration (what the totals must always equal).
enum class TOrigemContagem { Totais, Declaracoes };

// Counts every chart on `conexao` as the database stands. `hoje` fixes the last of the 24 months.
QList<TGrafico> ContarPainel(db::TSQLConnection *conexao, const QDate &hoje);
// The same, appending every statement run to `comandos` as run, its parameters written as literals
// (a script another tool can replay on the same database).
QList<TGrafico> ContarPainel(db::TSQLConnection *conexao, const QDate &hoje, QStringList *comandos,
                             TOrigemContagem origem = TOrigemContagem::Totais);

// The CNAE section (A to U) of a division (the subclass code's first two digits); empty outside
// the sections.
QString SecaoCnae(int divisao);
// Name of a section ("C": "Indústrias de transformação").
QString NomeSecaoCnae(const QString &secao);

}  // namespace tavu
