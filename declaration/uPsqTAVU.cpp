#include "declaration/uPsqTAVU.h"

#include <QGridLayout>
#include <QLabel>

#include "declaration/RemoverAcentos.h"
#include "declaration/uCnsTAVU.h"
#include "platform/db/DB.h"
#include "platform/ui/EditoresDados.h"
#include "platform/ui/Mensagens.h"

namespace tavu {

namespace {

// A registration as the number it stands for: blanks and leading zeros dropped ("0047" is 47).
QString SemZerosAEsquerda(const QString &digitos)
{
    qsizetype i = 0;
    while (i < digitos.size() && digitos.at(i) == QLatin1Char('0'))
        ++i;
    return digitos.mid(i);
}

}  // namespace

TDFMPsqTAVU::TDFMPsqTAVU(QWidget *parent) : TdfmSuperClasseFiltro(parent)
{
    setObjectName(QStringLiteral("DFMPsqTAVU"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(540, 380);
    edRazao = CriarCaixa(0, "lbRazao", "edRazao", QStringLiteral("Nome / Razão Social"), 80, lbRazao);
    edFantasia = CriarCaixa(1, "lbFantasia", "edFantasia", QStringLiteral("Nome Fantasia"), 80, lbFantasia);
    edInscMun = CriarCaixa(2, "lbInscMun", "edInscMun", QStringLiteral("Inscrição Municipal - CMC"), 12, lbInscMun);
    edInscEstadual = CriarCaixa(3, "lbInscEstadual", "edInscEstadual", QStringLiteral("Inscrição Estadual/RG"), 12,
                                lbInscEstadual);
    // Room for a CNPJ typed with its punctuation (18 characters) and for the column's 20.
    edCNPJ = CriarCaixa(4, "lbCNPJ", "edCNPJ", QStringLiteral("CNPJ/CPF"), 20, lbCNPJ);
    edRazao->setFocus();
}

TDFMPsqTAVU::~TDFMPsqTAVU() = default;

ui::TDBEdit *TDFMPsqTAVU::CriarCaixa(int linha, const char *nomeRotulo, const char *nome, const QString &rotulo,
                                     int tamanho, QLabel *&label)
{
    label = new QLabel(rotulo, pnlPedido);
    label->setObjectName(QLatin1String(nomeRotulo));
    auto *caixa = new ui::TDBEdit(pnlPedido);
    caixa->setObjectName(QLatin1String(nome));
    caixa->SetCharCase(ui::ecUpperCase);
    caixa->setMaxLength(tamanho);
    label->setBuddy(caixa);
    LayoutCriterios()->addWidget(label, linha * 2, 0);
    LayoutCriterios()->addWidget(caixa, linha * 2 + 1, 0);
    return caixa;
}

QString TDFMPsqTAVU::CnpjSemPontuacao(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && !c.isSpace())
            r += c;
    return r.toUpper();
}

bool TDFMPsqTAVU::SomenteDigitos(ui::TDBEdit *caixa, const QString &rotulo)
{
    const QString texto = caixa->text().trimmed();
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ui::MostrarMensagem(QStringLiteral("O campo ") + rotulo + QStringLiteral(" aceita somente números."),
                                QStringLiteral("Atenção"), ui::Icone::Aviso);
            caixa->setFocus();
            caixa->selectAll();
            return false;
        }
    }
    return true;
}

bool TDFMPsqTAVU::PrepararFiltro()
{
    // Checked before the statement is emptied, so a refused search leaves the list as it was.
    if (!SomenteDigitos(edInscMun, lbInscMun->text()) || !SomenteDigitos(edInscEstadual, lbInscEstadual->text()))
        return false;
    return TdfmSuperClasseFiltro::PrepararFiltro();
}

bool TDFMPsqTAVU::AplicarFiltro()
{
    QString sql = QStringLiteral("select ") + TdfmCnsTAVU::ColunasLista() + QStringLiteral(" from tb_empresa e ") +
                  QStringLiteral(" where 1 = 1 ");
    QList<QPair<QString, QString>> valores;
    // Prefix matches: STARTING WITH takes the typed text as it is ("%" and "_" are not wildcards).
    // Names are stored composed and folded as the editor folds them ("JOSÉ" is kept as "JOSE"): the
    // typed text goes the same way. A name still holding its accents (from an earlier file) is found
    // as typed.
    const auto nome = [&](ui::TDBEdit *caixa, const QString &coluna) {
        const QString digitado = caixa->text().normalized(QString::NormalizationForm_C).toUpper();
        if (digitado.isEmpty())
            return;
        const QString dobrado = RemoverAcentos(digitado, false);
        if (dobrado == digitado) {
            sql += QStringLiteral(" AND E.%1 STARTING WITH :%1").arg(coluna);
        } else {
            sql += QStringLiteral(" AND (E.%1 STARTING WITH :%1 OR E.%1 STARTING WITH :%1_DIGITADO)").arg(coluna);
            valores.append({coluna + QStringLiteral("_DIGITADO"), digitado});
        }
        valores.append({coluna, dobrado});
    };
    nome(edRazao, QStringLiteral("NM_RAZAO_SOCIAL"));
    nome(edFantasia, QStringLiteral("NM_FANTASIA"));
    // Registrations compare as numbers: leading zeros are dropped on both sides.
    const QString inscMun = edInscMun->text().trimmed();
    if (!inscMun.isEmpty()) {
        sql += QStringLiteral(" AND TRIM(LEADING '0' FROM TRIM(E.NR_INSCRICAO_MUNICIPAL)) = :NR_INSCRICAO_MUNICIPAL");
        valores.append({QStringLiteral("NR_INSCRICAO_MUNICIPAL"), SemZerosAEsquerda(inscMun)});
    }
    const QString inscEstadual = edInscEstadual->text().trimmed();
    if (!inscEstadual.isEmpty()) {
        sql += QStringLiteral(" AND TRIM(LEADING '0' FROM TRIM(E.NR_INSCRICAO_ESTADUAL)) = :NR_INSCRICAO_ESTADUAL");
        valores.append({QStringLiteral("NR_INSCRICAO_ESTADUAL"), SemZerosAEsquerda(inscEstadual)});
    }
    // The stored CNPJ/CPF is digits only (letters too, for the coming alphanumeric CNPJ).
    const QString cnpj = CnpjSemPontuacao(edCNPJ->text());
    if (!cnpj.isEmpty()) {
        sql += QStringLiteral(" AND E.NR_CNPJ_CPF STARTING WITH :NR_CNPJ_CPF");
        valores.append({QStringLiteral("NR_CNPJ_CPF"), cnpj});
    }
    QueryFiltro->Close();
    QueryFiltro->SetSQL(sql);
    for (const auto &[nome, valor] : valores)
        QueryFiltro->ParamByName(nome).SetAsString(valor);
    return TdfmSuperClasseFiltro::AplicarFiltro();
}

void TDFMPsqTAVU::SpeedButton2Click()
{
    TdfmSuperClasseFiltro::SpeedButton2Click();
    for (ui::TDBEdit *caixa : {edRazao, edFantasia, edInscMun, edInscEstadual, edCNPJ})
        caixa->clear();
    edRazao->setFocus();
}

}  // namespace tavu
