#pragma once
#include <QObject>
#include <QString>

class QWidget;

namespace tavu::db {
class TDataSet;
class TSQLConnection;
}  // namespace tavu::db

namespace tavu {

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

private:
    db::TSQLConnection *m_conexao;
};

}  // namespace tavu
