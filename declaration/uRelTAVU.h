#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "foundation/TextosDeclaracao.h"

class QWidget;

namespace tavu::db {
class TDataSet;
class TSQLConnection;
}  // namespace tavu::db

namespace tavu::report {
class Relatorio;
}

namespace tavu {

struct TEstadoRelTAVU;

// The printed declaration: the multi-page form of the declaration on which the list's data set
// stands. The list keeps one for its whole life and calls it after its own grid printout.
class TRelTAVU : public QObject
{
    Q_OBJECT
public:
    explicit TRelTAVU(db::TSQLConnection *conexao, QObject *parent = nullptr);
    ~TRelTAVU() override;

    // Builds the form for the current row of `empresa` (a row of the list statement) and opens
    // the preview, modal over `pai`. An empty data set shows "Não existem dados para impressão !"
    // and returns false.
    bool Imprimir(db::TDataSet *empresa, QWidget *pai);

    // The same form written to a PDF file (title and author "TAVU"); false when nothing was written.
    bool GerarPdf(db::TDataSet *empresa, const QString &arquivo);

    // The municipality's texts (Config.ini [Declaracao]), read at creation; may be replaced.
    TTextosDeclaracao Textos;

    // The report as the last print left it (titles, hidden sections, page count).
    report::Relatorio &rpTAVU();
    // The four numbered titles as the last print set them: owners, declaration of responsibility,
    // documents, final opinion.
    QStringList TitulosNumerados() const;

    // The name "Salvar PDF…" proposes: the municipal registration (else the CNPJ/CPF digits), " - ",
    // the company's name, made safe for any file system, ending in ".pdf".
    static QString NomeArquivoPdf(const QString &inscricao, const QString &cnpjCpf, const QString &razaoSocial);

private:
    // The print command's steps: data, titles, numbering, main activity, secondary rows, title.
    bool Preparar(db::TDataSet *empresa);
    void SalvarPdf(QWidget *janela);

    std::unique_ptr<TEstadoRelTAVU> m_estado;
    std::unique_ptr<report::Relatorio> m_relatorio;
};

}  // namespace tavu
