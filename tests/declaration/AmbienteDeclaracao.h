#pragma once
// Shared set-up of the declaration editor tests: a copy of the delivered database in a temporary
// folder (the current directory while the test runs), the two data modules, and a declaration
// editor filled, through its data sets and sub-form buttons, with a declaration every rule accepts.
#include <QCheckBox>
#include <QDate>
#include <QTest>
#include <memory>

#include "declaration/uCadTAVU.h"
#include "platform/db/DB.h"
#include "platform/db/TMemTable.h"
#include "platform/ui/EditoresDados.h"
#include "tests/support/AmbienteModulos.h"

namespace tavu::teste {

// Types a text into a widget key by key (any character, not only ASCII).
inline void Digitar(QWidget *w, const QString &texto)
{
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Valid documents (check digits right).
inline const QString kCnpjEmpresa = QStringLiteral("11222333000181");
inline const QString kCnpjSocio = QStringLiteral("45678901000175");
inline const QString kCpfA = QStringLiteral("12345678909");
inline const QString kCpfB = QStringLiteral("98765432100");
inline const QString kCpfC = QStringLiteral("11144477735");

class AmbienteDeclaracao : public AmbienteModulos
{
public:
    // Database copy (`extra` run on it when given), current directory and data modules of the editor's screen.
    void Preparar(const QString &extra = QString()) { AmbienteModulos::Preparar(11, extra); }

    // Every row of a statement, columns joined by "|", rows by ";".
    QString Linhas(const QString &sql) { return LinhasDe(Conexao(), sql); }

    // Description of a column in the catalogue (what the mandatory message shows).
    QString Descricao(const QString &tabela, const QString &coluna)
    {
        db::TSQLQuery q;
        q.SetSQLConnection(Conexao());
        q.SetSQL(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' AND "
                                "RDB$FIELD_NAME = '%2'")
                     .arg(tabela, coluna));
        q.Open();
        const QVariant v = q.Fields().first()->Value();
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    }
};

// An editor shown for status `status` (key `id` for "A"/"C"), rights not asked.
inline std::unique_ptr<TdfmCadTAVU> AbrirEditor(QChar status, const QString &id = QString())
{
    auto tela = std::make_unique<TdfmCadTAVU>();
    tela->SetValidaUsuario(false);
    if (!id.isEmpty())
        tela->ValoresChave = {id};
    tela->SetStatus(status);
    tela->show();
    return tela;
}

inline void Definir(db::TDataSet *ds, const QString &campo, const QVariant &valor)
{
    if (ds->State() == db::dsBrowse)
        ds->Edit();
    ds->FieldByName(campo)->SetValue(valor);
}

// The company row of a declaration every rule accepts: a legal entity of type "OUTROS".
inline void PreencherEmpresa(TdfmCadTAVU &t)
{
    db::TClientDataSet *cd = t.cdDados;
    const QList<QPair<const char *, QVariant>> valores = {
        {"NR_CNPJ_CPF", kCnpjEmpresa},
        {"NM_RAZAO_SOCIAL", QStringLiteral("PADARIA D'AVILA LTDA")},
        {"NM_FANTASIA", QStringLiteral("PADARIA")},
        {"DS_EMAIL", QStringLiteral("padaria@exemplo.com.br")},
        {"DT_ABERTURA", QDate(2009, 1, 31)},
        {"DT_REGISTRO_JUNTA", QDate(2009, 2, 10)},
        {"NR_INSCRICAO_MUNICIPAL", QStringLiteral("123456")},
        {"TP_CONTRIBUITE", QStringLiteral("OUTROS")},
        {"TP_ALTERACAO", QStringLiteral("A")},
        {"DS_ATIVIDADE_ECONOMICA", QStringLiteral("27 Comércio")},
        {"HR_FUNC_SEG_SEXTA_MANHA_INI", QStringLiteral("08:00")},
        {"HR_FUNC_SEG_SEXTA_MANHA_FIM", QStringLiteral("12:00")},
        {"DS_LOGRADOURO", QStringLiteral("RUA DAS FLORES")},
        {"NR_LOGRADOURO", QStringLiteral("10")},
        {"NM_BAIRRO", QStringLiteral("CENTRO")},
        {"NR_CEP", QStringLiteral("88000000")},
        {"NM_CIDADE", QStringLiteral("FLORIANOPOLIS")},
        {"UF_CIDADE", QStringLiteral("SC")},
        {"NR_TELEFONE", QStringLiteral("4833334444")},
        {"DS_AREA", 12.5},
        {"NR_INSCRICAO", QStringLiteral("99887766")},
        {"NR_QUADRA", QStringLiteral("1")},
        {"NR_LOTE", QStringLiteral("2")},
        {"DS_LOGRADOURO_CORRESP", QStringLiteral("RUA DAS FLORES")},
        {"NR_LOGRADOURO_CORRESP", QStringLiteral("10")},
        {"NM_BAIRRO_CORRESP", QStringLiteral("CENTRO")},
        {"NR_CEP_CORRESP", QStringLiteral("88000000")},
        {"NM_CIDADE_CORRESP", QStringLiteral("FLORIANOPOLIS")},
        {"UF_CIDADE_CORRESP", QStringLiteral("SC")},
    };
    for (const auto &v : valores)
        Definir(cd, QString::fromLatin1(v.first), v.second);
    t.edCNPJExit();
    t.rgTipoContribuinteExit();
}

// A CNAE code of the delivered catalogue (n-th by code).
inline QString CodigoCnae(AmbienteDeclaracao &amb, int n)
{
    return amb.Valor(QStringLiteral("SELECT FIRST 1 SKIP %1 ID_CNAE FROM TB_CNAE ORDER BY ID_CNAE").arg(n));
}

// One activity through the sub-form's buttons; returns whether it was confirmed.
inline bool AdicionarAtividade(TdfmCadTAVU &t, const QString &codigo, bool principal)
{
    t.btnIncluirAtividadeClick();
    db::TDataSet *ds = t.dsAtividade->DataSet();
    ds->FieldByName(QStringLiteral("ID_CNAE"))->SetAsString(codigo);
    ds->FieldByName(QStringLiteral("IN_PRINCIPAL"))->SetAsString(principal ? QStringLiteral("S") : QStringLiteral("N"));
    return t.btnConfirmarAtividadeClick();
}

// One owner through the sub-form's buttons (a CPF owner gets the fields a natural person needs).
inline bool AdicionarProprietario(TdfmCadTAVU &t, const QString &nome, const QString &documento)
{
    t.btnIncluirPropClick();
    db::TDataSet *ds = t.dsProprietario->DataSet();
    const QList<QPair<const char *, QVariant>> valores = {
        {"NM_PROPRIETARIO", nome},
        {"NR_CNPJCPF_PROP", documento},
        {"DS_LOGRADOURO_PROP", QStringLiteral("RUA A")},
        {"NR_LOGRADOURO_PROP", QStringLiteral("5")},
        {"NM_BAIRRO_PROP", QStringLiteral("CENTRO")},
        {"NR_CEP_PROP", QStringLiteral("88000100")},
        {"NR_TELEFONE_PROP", QStringLiteral("4899998888")},
        {"NM_CIDADE_PROP", QStringLiteral("FLORIANOPOLIS")},
        {"UF_CIDADE_PROP", QStringLiteral("SC")},
        {"DS_EMAIL_PROPRIETARIO", QStringLiteral("socio@exemplo.com.br")},
    };
    for (const auto &v : valores)
        ds->FieldByName(QString::fromLatin1(v.first))->SetValue(v.second);
    if (documento.size() == 11) {
        ds->FieldByName(QStringLiteral("NM_MAE_PROP"))->SetAsString(QStringLiteral("MARIA"));
        ds->FieldByName(QStringLiteral("DS_ESTADO_CIVIL_PROP"))->SetAsString(QStringLiteral("CASADO(A)"));
        ds->FieldByName(QStringLiteral("DT_NASCIMENTO_PROP"))->SetValue(QDate(1970, 5, 20));
    }
    t.edCNPJPropExit();
    return t.btnConfirmarPropClick();
}

// Ticks the forms of operation with these ids.
inline void MarcarFormas(TdfmCadTAVU &t, const QList<int> &ids)
{
    for (QCheckBox *b : std::as_const(t.FormasAtuacao))
        b->setChecked(ids.contains(b->property("tag").toInt()));
}

// A complete new declaration: company row, form 1, one main activity, one legal-entity owner.
inline void PreencherDeclaracao(AmbienteDeclaracao &amb, TdfmCadTAVU &t)
{
    PreencherEmpresa(t);
    MarcarFormas(t, {1});
    QVERIFY(AdicionarAtividade(t, CodigoCnae(amb, 0), true));
    QVERIFY(AdicionarProprietario(t, QStringLiteral("SOCIO UM"), kCnpjSocio));
}

}  // namespace tavu::teste
