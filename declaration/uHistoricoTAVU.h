#pragma once
#include <QDialog>

class QPushButton;

namespace tavu::db {
class TDataSource;
class TSQLConnection;
class TSQLQuery;
}  // namespace tavu::db
namespace tavu::ui {
class TDBGrid;
}
namespace tavu::report {
class LinkGrade;
}

namespace tavu {

// The history of one declaration, read-only: its entries newest first, one grid row per changed
// value (an entry without values gets one row), printed and exported as the lists are.
class TdfmHistoricoTAVU : public QDialog
{
    Q_OBJECT
public:
    // `identificacao` names the declaration in the caption, the printout and the spreadsheet.
    TdfmHistoricoTAVU(db::TSQLConnection *conexao, qlonglong idEmpresa, const QString &identificacao,
                      QWidget *parent = nullptr);
    ~TdfmHistoricoTAVU() override;

    // The rows shown, parameter :ID_EMPRESA.
    static QString SQLHistorico();

    void btnImprimirClick();
    void btnExportarClick();

    db::TSQLQuery *qrHistorico;
    db::TDataSource *dsHistorico;
    ui::TDBGrid *grdHistorico;
    QPushButton *btnImprimir, *btnExportar, *btnFechar;

private:
    QString m_titulo;
    std::shared_ptr<report::LinkGrade> m_link;
};

}  // namespace tavu
