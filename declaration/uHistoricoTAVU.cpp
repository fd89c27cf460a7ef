/*
 * Shows a read-only dialog with the history of one declaration. A query on the given connection,
 * bound to the company id, lists each history entry together with its changed values, and a grid
 * shows the rows through a data source. Printing opens a preview of a grid link whose header shows
 * the page number and the title; exporting passes the grid and the query to ExportarExcel. The
 * query opens in the constructor, so the rows are already read when the dialog is shown.
 */
#include "declaration/uHistoricoTAVU.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/uFuncoes.h"
#include "platform/db/DB.h"
#include "platform/report/ImpressaoGrade.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TDBGrid.h"

namespace tavu {

QString TdfmHistoricoTAVU::SQLHistorico()
{
    // The LEFT JOIN keeps entries that have no value rows, as one row with null value columns.
    // Rows come newest entry first, and each entry's values follow NR_ORDEM. The codes I, E and R
    // get their own text; any other code, null included, reads "Alterada".
    return QStringLiteral(
        "SELECT H.ID_HISTORICO, H.DT_HISTORICO, CASE H.TP_ACAO WHEN 'I' THEN 'Incluída' WHEN 'E' THEN 'Excluída' "
        "WHEN 'R' THEN 'Restaurada' ELSE 'Alterada' END AS DS_ACAO, H.NM_USUARIO, H.NM_ESTACAO, H.DS_ORIGEM, "
        "V.DS_LINHA, V.DS_CAMPO, V.DS_ANTIGO, V.DS_NOVO FROM TB_HISTORICO H LEFT JOIN TB_HISTORICO_VALOR V ON "
        "V.ID_HISTORICO = H.ID_HISTORICO WHERE H.ID_EMPRESA = :ID_EMPRESA ORDER BY H.ID_HISTORICO DESC, V.NR_ORDEM");
}

TdfmHistoricoTAVU::TdfmHistoricoTAVU(db::TSQLConnection *conexao, qlonglong idEmpresa, const QString &identificacao,
                                     QWidget *parent)
    : QDialog(parent), m_titulo(QStringLiteral("Histórico – ") + identificacao)
{
    setObjectName(QStringLiteral("dfmHistoricoTAVU"));
    setWindowTitle(m_titulo);
    resize(1000, 560);

    qrHistorico = new db::TSQLQuery(this);
    qrHistorico->setObjectName(QStringLiteral("qrHistorico"));
    qrHistorico->SetSQLConnection(conexao);
    qrHistorico->SetSQL(SQLHistorico());
    // Binds the id as a 64-bit integer, which matches the qlonglong parameter.
    qrHistorico->ParamByName(QStringLiteral("ID_EMPRESA")).SetAsLargeInt(idEmpresa);
    dsHistorico = new db::TDataSource(this);
    dsHistorico->setObjectName(QStringLiteral("dsHistorico"));
    dsHistorico->SetDataSet(qrHistorico);

    grdHistorico = new ui::TDBGrid(this);
    grdHistorico->setObjectName(QStringLiteral("grdHistorico"));
    const QList<std::pair<const char *, const char *>> colunas = {
        {"DT_HISTORICO", "Data e hora"}, {"DS_ACAO", "Ação"},       {"NM_USUARIO", "Usuário"},
        {"NM_ESTACAO", "Estação"},       {"DS_ORIGEM", "Origem"},   {"DS_LINHA", "Registro"},
        {"DS_CAMPO", "Campo"},           {"DS_ANTIGO", "Antes"},    {"DS_NOVO", "Depois"},
    };
    for (const auto &[campo, titulo] : colunas)
        grdHistorico->AdicionarColuna(QString::fromLatin1(campo), QString::fromUtf8(titulo));
    grdHistorico->SetDataSource(dsHistorico);
    // An entry is the office's record: nothing on this screen changes it.
    grdHistorico->Vista()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnExportar = new QPushButton(QStringLiteral("E&xportar"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnExportar);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdHistorico, 1);
    layout->addLayout(botoes);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ui::Proteger([this] { btnImprimirClick(); }); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { ui::Proteger([this] { btnExportarClick(); }); });
    // Closing rejects the dialog; it gives no result.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    m_link = std::make_shared<report::LinkGrade>(grdHistorico->Vista());
    m_link->titulo = m_titulo;
    // The header shows "Página n de total" at the bottom right, with n taken from the zero-based
    // index plus one (index 0 of 3 pages gives "Página 1 de 3"), and the title centred in the same
    // rectangle.
    m_link->AoDesenharCabecalho = [this](report::LinkGrade &l, QPainter &p, int indice, const QRectF &r, int, int) {
        QFont fonte = p.font();
        fonte.setPointSize(14);
        fonte.setBold(true);
        p.setFont(fonte);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                   QStringLiteral("Página %1 de %2").arg(indice + 1).arg(l.PageCount()));
        p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_titulo);
    };

    qrHistorico->Open();
    // The grid takes the keys at once: arrows and Page Up/Down read it, Esc closes.
    grdHistorico->Vista()->setFocus();
}

// Detaches the query from the data source before Qt deletes the dialog's child objects.
TdfmHistoricoTAVU::~TdfmHistoricoTAVU() { dsHistorico->SetDataSet(nullptr); }

void TdfmHistoricoTAVU::btnImprimirClick()
{
    // With no entries, a warning is shown and no preview opens.
    if (qrHistorico->IsEmpty()) {
        ui::MostrarMensagem(QStringLiteral("Esta declaração não tem histórico."), QStringLiteral("Atenção"),
                            ui::Icone::Aviso);
        return;
    }
    m_link->Visualizar(this);
}

void TdfmHistoricoTAVU::btnExportarClick()
{
    if (qrHistorico->IsEmpty()) {
        ui::MostrarMensagem(QStringLiteral("Não existem dados para exportação !"));
        return;
    }
    ExportarExcel(QStringLiteral("Historico"), m_titulo, QString(), grdHistorico, qrHistorico);
}

}  // namespace tavu
