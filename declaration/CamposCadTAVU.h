#pragma once
// Pieces the pages of the declaration editor share (only its own sources include this).
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "platform/db/DB.h"

namespace tavu::cadtavu {

inline const QStringList &Estados()
{
    static const QStringList uf = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                   "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    return uf;
}

// One page of the editor; the side bar finds it by its tag.
inline QGroupBox *Pagina(const char *nome, const QString &titulo, int tag)
{
    auto *g = new QGroupBox(titulo);
    g->setObjectName(QString::fromLatin1(nome));
    g->setProperty("tag", tag);
    return g;
}

// A data-aware editor named `nome` on `campo` of `fonte`.
template <class T>
T *Criar(QWidget *pai, const char *nome, db::TDataSource *fonte, const char *campo)
{
    auto *w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->SetDataSource(fonte);
    w->SetDataField(QString::fromLatin1(campo));
    return w;
}

// Label above the editor, in the cell (linha, coluna) of a grid of label/editor pairs.
inline void Por(QGridLayout *g, int linha, int coluna, const QString &rotulo, QWidget *editor, int colunas = 1)
{
    auto *l = new QLabel(rotulo, editor->parentWidget());
    l->setBuddy(editor);
    g->addWidget(l, linha * 2, coluna, 1, colunas);
    g->addWidget(editor, linha * 2 + 1, coluna, 1, colunas);
}

// A button of a sub-form (activities, owners): fixed width, never the dialog's default.
inline QPushButton *BotaoSubForm(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setFixedWidth(90);
    return b;
}

// A child row being edited on a saved declaration belongs to it: its ID_EMPRESA follows the
// declaration's (written only when it differs, so an unchanged row stays unchanged).
inline void LigarAEmpresa(db::TDataSet *dados, db::TDataSet *filho)
{
    const QString id = dados->FieldByName(QStringLiteral("ID_EMPRESA"))->AsString();
    db::TField *campo = filho->FieldByName(QStringLiteral("ID_EMPRESA"));
    if (campo->AsString() != id)
        campo->SetAsString(id);
}

// Whether a row of `dados` other than the current one holds `valor` in `campo` (blanks around
// ignored). Rows are read where they stand: the row being typed is neither moved from nor posted.
inline bool OutraLinhaTem(db::TDataSet *dados, const QString &campo, const QString &valor)
{
    const int coluna = dados->FieldByName(campo)->Index();
    const int atual = dados->RecNo() - 1;
    for (int linha = 0; linha < dados->RecordCount(); ++linha)
        if (linha != atual && dados->Valor(linha, coluna).toString().trimmed() == valor)
            return true;
    return false;
}

}  // namespace tavu::cadtavu
