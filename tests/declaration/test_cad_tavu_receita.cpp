// A new declaration whose CNPJ is in the Receita Federal's register loaded in the office: the clerk
// types the CNPJ, is asked once, and on "Sim" the empty fields are filled from the register. The
// register comes from small zips in the published layout, loaded by the maintenance's own load.
#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "declaration/TelasDeclaracao.h"
#include "framework/uFrmCNAE.h"
#include "foundation/uDMModulo.h"
#include "foundation/uFuncoes.h"
#include "maintenance/uCargaReceita.h"
#include "platform/db/DB.h"
#include "platform/ui/Mensagens.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "tests/declaration/Balconista.h"
#include "tests/support/CadastroReceita.h"

using namespace tavu;
using namespace tavu::teste;
using tavu::ui::Botao;

namespace {

QString Pergunta()
{
    return QStringLiteral("Esta empresa consta no cadastro da Receita Federal de %1. Preencher os campos vazios com "
                          "esses dados?")
        .arg(kDataArquivosTeste.toString(QStringLiteral("dd/MM/yyyy")));
}

// What a clerk reads on the company's card of the register and would type.
struct Cartao
{
    QString razao, fantasia, abertura, email, tipo, logradouro, numero, complemento, bairro, cep, uf, cidade, fone;
    QStringList cnaes;                   // the principal first
    QList<QPair<QString, QString>> socios;  // name and the CNPJ of a legal entity (empty for a person)
};

Cartao CartaoMatriz()
{
    Cartao c;
    c.razao = QStringLiteral("AÇOUGUE \"BOM\" LTDA");
    c.fantasia = QStringLiteral("BAR \"DO ZÉ\"");
    c.abertura = QStringLiteral("10032015");
    c.email = QStringLiteral("contato@bardoze.com.br");
    c.tipo = QStringLiteral("ME");
    c.logradouro = QStringLiteral("AVENIDA SÃO JOÃO");
    c.numero = QStringLiteral("S/N");
    c.complemento = QStringLiteral("SALA 1; FUNDOS");
    c.bairro = QStringLiteral("JARDIM AÇUCENA");
    c.cep = QStringLiteral("12345678");
    c.uf = QStringLiteral("SP");
    c.cidade = QStringLiteral("ZELMORA");
    c.fone = QStringLiteral("1133334444");
    c.cnaes = QStringList{QStringLiteral("4722901"), QStringLiteral("5611203"), QStringLiteral("4723700")};
    c.socios = {{QStringLiteral("JOSÉ D'ÁVILA"), QString()},
                {QStringLiteral("HOLDING \"ZÉ\" S/A"), QStringLiteral("11444777000161")}};
    return c;
}

Cartao CartaoFilial()
{
    Cartao c = CartaoMatriz();
    c.fantasia = QStringLiteral("BAR DO ZÉ II");
    c.numero = QStringLiteral("250");
    c.complemento.clear();
    return c;
}

Cartao CartaoAlfanumerico()
{
    Cartao c = CartaoMatriz();
    c.razao = QStringLiteral("JOÃO DA SILVA");
    c.fantasia = QStringLiteral("MEI NOVO");
    c.email.clear();
    c.tipo = QStringLiteral("MEI");
    c.logradouro = QStringLiteral("RUA DAS FLORES");
    c.numero = QStringLiteral("100");
    c.complemento.clear();
    c.bairro = QStringLiteral("CENTRO");
    c.cnaes = QStringList{QStringLiteral("4722901")};
    c.socios.clear();
    return c;
}

// The company columns compared between two declarations (the key and the change time left out).
const char *const kColunasEmpresa =
    "NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, DT_ABERTURA, DS_REGISTRO_JUNTA, DT_REGISTRO_JUNTA, "
    "NR_INSCRICAO_MUNICIPAL, NR_INSCRICAO_ESTADUAL, TP_CONTRIBUITE, TP_ALTERACAO, DS_OBSERVACAO_CONTADOR, "
    "DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL, HR_FUNC_SEG_SEXTA_MANHA_INI, HR_FUNC_SEG_SEXTA_MANHA_FIM, "
    "DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, DS_COMPLEMENTO, NR_CEP, NM_CIDADE, UF_CIDADE, NR_TELEFONE, NR_FAX, "
    "DS_AREA, NR_INSCRICAO, NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP, NM_BAIRRO_CORRESP, "
    "DS_COMPLEMENTO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP, NM_CONTADOR, NR_CRC_CONTADOR, "
    "DS_LOGRADOURO_CONTADOR, NR_LOGRADOURO_CONTADOR, NM_BAIRRO_CONTADOR, NR_CEP_CONTADOR, NM_CIDADE_CONTADOR, "
    "UF_CIDADE_CONTADOR, NR_FONE_CONTADOR, DS_EMAIL_CONTADOR";

// The fields the register does not hold, the same for every declaration here (set-up, not under test).
void Restante(TdfmCadTAVU &t)
{
    const QList<QPair<const char *, QVariant>> valores = {
        {"DT_REGISTRO_JUNTA", QDate(2015, 3, 20)},
        {"TP_ALTERACAO", QStringLiteral("C")},
        {"DS_ATIVIDADE_ECONOMICA", QStringLiteral("27 Comércio")},
        {"HR_FUNC_SEG_SEXTA_MANHA_INI", QStringLiteral("08:00")},
        {"HR_FUNC_SEG_SEXTA_MANHA_FIM", QStringLiteral("12:00")},
        {"DS_AREA", 50.0},
        {"NR_INSCRICAO", QStringLiteral("123")},
        {"NR_QUADRA", QStringLiteral("1")},
        {"NR_LOTE", QStringLiteral("2")},
        {"DS_LOGRADOURO_CORRESP", QStringLiteral("RUA B")},
        {"NR_LOGRADOURO_CORRESP", QStringLiteral("1")},
        {"NM_BAIRRO_CORRESP", QStringLiteral("CENTRO")},
        {"NR_CEP_CORRESP", QStringLiteral("12345000")},
        {"NM_CIDADE_CORRESP", QStringLiteral("ZELMORA")},
        {"UF_CIDADE_CORRESP", QStringLiteral("SP")},
        {"NM_CONTADOR", QStringLiteral("CONTADOR")},
        {"NR_CRC_CONTADOR", QStringLiteral("SP123")},
        {"DS_LOGRADOURO_CONTADOR", QStringLiteral("RUA C")},
        {"NR_LOGRADOURO_CONTADOR", QStringLiteral("2")},
        {"NM_BAIRRO_CONTADOR", QStringLiteral("CENTRO")},
        {"NR_CEP_CONTADOR", QStringLiteral("12345001")},
        {"DS_EMAIL_CONTADOR", QStringLiteral("contador@exemplo.com.br")},
        {"NR_FONE_CONTADOR", QStringLiteral("1133335555")},
        {"NM_CIDADE_CONTADOR", QStringLiteral("ZELMORA")},
        {"UF_CIDADE_CONTADOR", QStringLiteral("SP")},
    };
    for (const auto &v : valores)
        Definir(t.cdDados, QString::fromLatin1(v.first), v.second);
    if (t.cdDados->FieldByName(QStringLiteral("DS_EMAIL"))->AsString().isEmpty())
        Definir(t.cdDados, QStringLiteral("DS_EMAIL"), QStringLiteral("empresa@exemplo.com.br"));
    t.rgTipoContribuinteExit();
    MarcarFormas(t, {1});
}

// The owner's fields the register does not hold (set-up), on the owner being edited.
void RestanteSocio(TdfmCadTAVU &t, bool pessoaFisica)
{
    db::TDataSet *ds = t.dsProprietario->DataSet();
    const QList<QPair<const char *, QVariant>> valores = {
        {"DS_LOGRADOURO_PROP", QStringLiteral("RUA A")},    {"NR_LOGRADOURO_PROP", QStringLiteral("5")},
        {"NM_BAIRRO_PROP", QStringLiteral("CENTRO")},       {"NR_CEP_PROP", QStringLiteral("12345100")},
        {"NR_TELEFONE_PROP", QStringLiteral("1199998888")}, {"NM_CIDADE_PROP", QStringLiteral("ZELMORA")},
        {"UF_CIDADE_PROP", QStringLiteral("SP")},           {"DS_EMAIL_PROPRIETARIO", QStringLiteral("socio@exemplo.com.br")},
    };
    for (const auto &v : valores)
        Definir(ds, QString::fromLatin1(v.first), v.second);
    if (pessoaFisica) {
        Definir(ds, QStringLiteral("NM_MAE_PROP"), QStringLiteral("MARIA"));
        Definir(ds, QStringLiteral("DS_ESTADO_CIVIL_PROP"), QStringLiteral("CASADO(A)"));
        Definir(ds, QStringLiteral("DT_NASCIMENTO_PROP"), QDate(1970, 5, 20));
    }
}

}  // namespace

class TesteCadTAVUReceita : public QObject
{
    Q_OBJECT
    AmbienteDeclaracao m_amb;

    // A new declaration with the CNPJ typed and left with Tab; `resposta` answers what is asked.
    std::unique_ptr<TdfmCadTAVU> ComCNPJ(const QString &cnpj, ui::RoteiroMensagens &roteiro, Botao resposta)
    {
        auto tela = AbrirEditor(QLatin1Char('I'));
        Balconista b(*tela);
        roteiro.Responder(resposta);
        b.Focar(tela->edCNPJ);
        teste::Digitar(tela->edCNPJ, cnpj);
        b.Tab();
        return tela;
    }

    // The card typed by the clerk into the fields, key by key.
    void DigitarCartao(TdfmCadTAVU &t, const Cartao &c)
    {
        Balconista b(t);
        const auto digitar = [&](QWidget *w, const QString &texto) {
            if (texto.isEmpty())
                return;
            QVERIFY(b.Focar(w));
            teste::Digitar(b.Foco(), texto);
            b.Tab();
        };
        digitar(t.edRazaoSocial, c.razao);
        digitar(t.DBEdit8, c.fantasia);
        digitar(t.edDataAbertura, c.abertura);
        digitar(t.DBEdit23, c.email);
        // The contributor type chosen with the arrows, from the first item.
        const int tipo = int(t.rgTipoContribuinte->Values().indexOf(c.tipo));
        QVERIFY(b.Focar(t.rgTipoContribuinte->Botao(0)));
        b.Abaixo();
        for (int i = 1; i < tipo; ++i)
            b.Abaixo();
        if (tipo == 0)
            b.Acima();
        QCOMPARE(t.rgTipoContribuinte->Valor(), c.tipo);
        b.Tab();
        digitar(t.edLogradouro, c.logradouro);
        digitar(t.DBEdit13, c.numero);
        digitar(t.DBEdit16, c.complemento);
        digitar(t.DBEdit14, c.bairro);
        digitar(t.edCEP, c.cep);
        QVERIFY(b.Escolher(t.cxDBComboBox2, c.uf));
        digitar(t.DBEdit31, c.cidade);
        digitar(t.edFone, c.fone);
        b.Pagina(1);
        for (const QString &cnae : c.cnaes) {
            b.Apertar(t.btnIncluirAtividade);
            QCOMPARE(b.Foco(), static_cast<QWidget *>(t.frmCNAE1->edID));
            teste::Digitar(b.Foco(), cnae);
            if (cnae == c.cnaes.first())
                b.Apertar(t.cbPrincipal);
            b.Apertar(t.btnConfirmarAtividade);
        }
        for (const auto &[nome, cnpj] : c.socios)
            NovoSocio(t, nome, cnpj.isEmpty() ? kCpfA : cnpj);
    }

    // An owner typed after "Novo" and kept with "Gravar".
    void NovoSocio(TdfmCadTAVU &t, const QString &nome, const QString &documento)
    {
        Balconista b(t);
        b.Pagina(4);
        b.Apertar(t.btnIncluirProp);
        QVERIFY(b.Focar(t.edNomeProp));
        teste::Digitar(t.edNomeProp, nome);
        QVERIFY(b.Focar(t.edCNPJProp));
        teste::Digitar(t.edCNPJProp, documento);
        RestanteSocio(t, documento.size() == 11);
        b.Apertar(t.btnConfirmarProp);
    }

    // The owners the register gave, completed by the clerk: a person's CPF typed, the rest set.
    void CompletarSocios(TdfmCadTAVU &t, const Cartao &c)
    {
        Balconista b(t);
        b.Pagina(4);
        for (int i = 0; i < c.socios.size(); ++i) {
            b.ClicarLinha(t.tvProp, i);
            if (c.socios.at(i).second.isEmpty()) {
                QVERIFY(b.Focar(t.edCNPJProp));
                teste::Digitar(t.edCNPJProp, kCpfA);
            }
            RestanteSocio(t, c.socios.at(i).second.isEmpty());
            b.Apertar(t.btnConfirmarProp);
        }
    }

    // Everything a saved declaration holds, its keys left out.
    QString Gravado(const QString &id)
    {
        return m_amb.Linhas(QStringLiteral("SELECT %1 FROM TB_EMPRESA WHERE ID_EMPRESA = %2")
                                .arg(QString::fromLatin1(kColunasEmpresa), id)) +
               QStringLiteral(" // ") +
               m_amb.Linhas(QStringLiteral("SELECT ID_CNAE, IN_PRINCIPAL FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = %1 "
                                           "ORDER BY CD_SEQUENCIA")
                                .arg(id)) +
               QStringLiteral(" // ") +
               m_amb.Linhas(QStringLiteral("SELECT NM_PROPRIETARIO, NM_MAE_PROP, DS_ESTADO_CIVIL_PROP, NR_CNPJCPF_PROP, "
                                           "DT_NASCIMENTO_PROP, DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, "
                                           "DS_COMPLEMENTO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, "
                                           "UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO FROM TB_PROPRIETARIO "
                                           "WHERE ID_EMPRESA = %1 ORDER BY NM_PROPRIETARIO")
                                .arg(id)) +
               QStringLiteral(" // ") +
               m_amb.Linhas(QStringLiteral("SELECT ID_ATUACAO FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = %1").arg(id));
    }

    QString ProximaChave()
    {
        return QString::number(m_amb.Valor(QStringLiteral("SELECT GEN_ID(SEQ_TB_EMPRESA, 0) FROM RDB$DATABASE")).toInt() + 1);
    }

    // The fields the register fills, as the data set holds them.
    static QStringList Campos(TdfmCadTAVU &t)
    {
        QStringList r;
        for (const char *c : {"NM_RAZAO_SOCIAL", "NM_FANTASIA", "DT_ABERTURA", "DS_EMAIL", "TP_CONTRIBUITE",
                              "DS_LOGRADOURO", "NR_LOGRADOURO", "DS_COMPLEMENTO", "NM_BAIRRO", "NR_CEP", "UF_CIDADE",
                              "NM_CIDADE", "NR_TELEFONE"})
            r << t.cdDados->FieldByName(QString::fromLatin1(c))->AsString();
        return r;
    }

private slots:
    void initTestCase()
    {
        RegistrarTelasDeclaracao();
        m_amb.Preparar();
        const QString pasta = m_amb.Pasta() + QStringLiteral("/receita");
        QVERIFY(QDir().mkpath(pasta));
        EscreverCadastroReceita(pasta);
        TCargaReceita carga;
        QVERIFY2(carga.Executar(*DMModulo()->scModulo, pasta, kMunicipioTeste), qPrintable(carga.Motivo()));
    }
    void cleanupTestCase() { m_amb.Encerrar(); }

    // An empty new declaration filled from the register is stored exactly as the same card typed
    // by the clerk (who answered "Não" and found every field still empty).
    void vaziaComoDigitada_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<int>("cartao");
        QTest::newRow("matriz") << kCnpjMatriz << 0;
        QTest::newRow("filial") << CnpjFilial() << 1;
        QTest::newRow("CNPJ alfanumérico") << CnpjAlfanumerico() << 2;
    }

    void vaziaComoDigitada()
    {
        QFETCH(QString, cnpj);
        QFETCH(int, cartao);
        const Cartao c = cartao == 0 ? CartaoMatriz() : cartao == 1 ? CartaoFilial() : CartaoAlfanumerico();

        // Filled from the register.
        ui::RoteiroMensagens roteiro;
        const QString preenchida = ProximaChave();
        {
            auto tela = ComCNPJ(cnpj, roteiro, Botao::Sim);
            QCOMPARE(roteiro.Textos(), QStringList{Pergunta()});
            QCOMPARE(tela->dsAtividade->DataSet()->RecordCount(), int(c.cnaes.size()));
            QCOMPARE(tela->dsProprietario->DataSet()->RecordCount(), int(c.socios.size()));
            Restante(*tela);
            if (!c.socios.isEmpty()) {
                // The rest of each owner is the clerk's to ask for: the save stops on the first.
                roteiro.Limpar();
                tela->sbSalvar->click();
                QVERIFY(tela->isVisible());
                QCOMPARE(roteiro.Textos(),
                         QStringList{QStringLiteral("O campo %1 é obrigatório.")
                                         .arg(m_amb.Descricao(QStringLiteral("TB_PROPRIETARIO"),
                                                              QStringLiteral("DS_LOGRADOURO_PROP")))});
                QCOMPARE(tela->PaginaAtual, 4);
                QCOMPARE(tela->dsProprietario->DataSet()->RecNo(), 1);
                CompletarSocios(*tela, c);
            } else {
                NovoSocio(*tela, QStringLiteral("SOCIO UM"), kCnpjSocio);
            }
            roteiro.Limpar();
            tela->sbSalvar->click();
            QCOMPARE(roteiro.Textos(), QStringList());
            QVERIFY(!tela->isVisible());
        }

        // The same card typed.
        const QString digitada = ProximaChave();
        {
            auto tela = ComCNPJ(cnpj, roteiro, Botao::Nao);
            QCOMPARE(roteiro.Textos(), QStringList{Pergunta()});
            QCOMPARE(Campos(*tela), QStringList(13, QString()));
            QCOMPARE(tela->dsAtividade->DataSet()->RecordCount(), 0);
            QCOMPARE(tela->dsProprietario->DataSet()->RecordCount(), 0);
            roteiro.Limpar();
            DigitarCartao(*tela, c);
            if (c.socios.isEmpty())
                NovoSocio(*tela, QStringLiteral("SOCIO UM"), kCnpjSocio);
            Restante(*tela);
            tela->sbSalvar->click();
            QVERIFY2(roteiro.Textos().isEmpty(), qPrintable(roteiro.Textos().join(" | ")));
            QVERIFY(!tela->isVisible());
        }
        QVERIFY(!m_amb.Valor(QStringLiteral("SELECT NM_RAZAO_SOCIAL FROM TB_EMPRESA WHERE ID_EMPRESA = ") + preenchida).isEmpty());
        QCOMPARE(Gravado(preenchida), Gravado(digitada));
        // The history tells the two apart by their origin alone: the same values, the pre-filled
        // one marked with the register it came from.
        const auto entrada = [this](const QString &id) {
            return m_amb.Linhas(QStringLiteral("SELECT TP_ACAO, COALESCE(DS_ORIGEM, '') FROM TB_HISTORICO WHERE "
                                               "ID_EMPRESA = %1")
                                    .arg(id));
        };
        QCOMPARE(entrada(digitada), QStringLiteral("I|"));
        QCOMPARE(entrada(preenchida), QStringLiteral("I|pré-preenchida pelo cadastro da Receita Federal de %1")
                                          .arg(kDataArquivosTeste.toString(QStringLiteral("dd/MM/yyyy"))));
        const auto valores = [this](const QString &id) {
            return m_amb.Linhas(QStringLiteral("SELECT V.NM_TABELA, V.DS_LINHA, V.DS_CAMPO, V.DS_ANTIGO, V.DS_NOVO FROM "
                                               "TB_HISTORICO_VALOR V JOIN TB_HISTORICO H ON H.ID_HISTORICO = "
                                               "V.ID_HISTORICO WHERE H.ID_EMPRESA = %1 ORDER BY V.NR_ORDEM")
                                    .arg(id));
        };
        QVERIFY(!valores(preenchida).isEmpty());
        QCOMPARE(valores(preenchida), valores(digitada));
    }

    // What the clerk typed before the CNPJ stays; only the empty fields are filled, and lists the
    // clerk began (activities) are left as they are. Asked once for the CNPJ.
    void meioDigitada()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        Balconista b(*tela);
        b.Digitar(tela->edRazaoSocial, QStringLiteral("Minha razao"));
        b.Digitar(tela->edCEP, QStringLiteral("87654321"));
        b.Digitar(tela->DBEdit13, QStringLiteral("77"));
        b.Pagina(1);
        b.Apertar(tela->btnIncluirAtividade);
        teste::Digitar(b.Foco(), QStringLiteral("5611203"));
        b.Apertar(tela->btnConfirmarAtividade);
        QCOMPARE(roteiro.Textos(), QStringList());

        roteiro.Responder(Botao::Sim);
        QVERIFY(b.Focar(tela->edCNPJ));
        teste::Digitar(tela->edCNPJ, kCnpjMatriz);
        b.Tab();
        QCOMPARE(roteiro.Textos(), QStringList{Pergunta()});
        const QStringList campos = Campos(*tela);
        QCOMPARE(campos.at(0), QStringLiteral("MINHA RAZAO"));
        QCOMPARE(campos.at(9), QStringLiteral("87654321"));
        QCOMPARE(campos.at(6), QStringLiteral("77"));
        // The empty ones, as the clerk would have typed them (accents out of the address).
        QCOMPARE(campos.at(5), QStringLiteral("AVENIDA SAO JOAO"));
        QCOMPARE(campos.at(8), QStringLiteral("JARDIM ACUCENA"));
        QCOMPARE(campos.at(11), QStringLiteral("ZELMORA"));
        QCOMPARE(campos.at(2), QStringLiteral("10/03/2015"));
        QCOMPARE(campos.at(4), QStringLiteral("ME"));
        QCOMPARE(campos.at(12), QStringLiteral("1133334444"));
        db::TDataSet *atividades = tela->dsAtividade->DataSet();
        QCOMPARE(atividades->RecordCount(), 1);
        QCOMPARE(atividades->FieldByName(QStringLiteral("ID_CNAE"))->AsString(), QStringLiteral("5611203"));

        // Owners from the register: a legal entity with its CNPJ, a person without the CPF.
        db::TDataSet *socios = tela->dsProprietario->DataSet();
        QCOMPARE(socios->RecordCount(), 2);
        const int nome = socios->FieldByName(QStringLiteral("NM_PROPRIETARIO"))->Index();
        const int doc = socios->FieldByName(QStringLiteral("NR_CNPJCPF_PROP"))->Index();
        QCOMPARE(socios->Valor(0, nome).toString(), QStringLiteral("JOSÉ D'ÁVILA"));
        QCOMPARE(socios->Valor(0, doc).toString(), QString());
        QCOMPARE(socios->Valor(1, nome).toString(), QStringLiteral("HOLDING \"ZÉ\" S/A"));
        QCOMPARE(socios->Valor(1, doc).toString(), QStringLiteral("11444777000161"));

        // Back into the CNPJ and out again: not asked a second time.
        roteiro.Limpar();
        QVERIFY(b.Focar(tela->edCNPJ));
        b.Tab();
        QCOMPARE(roteiro.Textos(), QStringList());
    }

    // A CNPJ (or CPF) the register does not hold asks nothing and fills nothing.
    void foraDoCadastro_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::newRow("CNPJ de outro município") << CnpjOutroMunicipio();
        QTest::newRow("CNPJ fora do cadastro") << kCnpjSocio;
        QTest::newRow("CPF") << kCpfB;
    }

    void foraDoCadastro()
    {
        QFETCH(QString, documento);
        ui::RoteiroMensagens roteiro;
        auto tela = ComCNPJ(documento, roteiro, Botao::Sim);
        QCOMPARE(roteiro.Textos(), QStringList());
        QCOMPARE(Campos(*tela), QStringList(13, QString()));
        QCOMPARE(tela->dsProprietario->DataSet()->RecordCount(), 0);
    }

    // A screen that opens a new declaration for a CNPJ it knows puts it in as typed: the same
    // question, the same filling.
    void cnpjInformadoPorOutraTela()
    {
        ui::RoteiroMensagens roteiro;
        auto tela = AbrirEditor(QLatin1Char('I'));
        tela->InformarCNPJ(CnpjAlfanumerico());
        QCOMPARE(roteiro.Textos(), QStringList{Pergunta()});
        QCOMPARE(tela->cdDados->FieldByName(QStringLiteral("NR_CNPJ_CPF"))->AsString(), CnpjAlfanumerico());
        QCOMPARE(tela->edCNPJ->EditMask(), MascaraCNPJ());
        QCOMPARE(Campos(*tela).at(0), QStringLiteral("JOAO DA SILVA"));
        QCOMPARE(Campos(*tela).at(4), QStringLiteral("MEI"));
        QCOMPARE(Campos(*tela).at(1), QStringLiteral("MEI NOVO"));
    }
};

QTEST_MAIN(TesteCadTAVUReceita)
#include "test_cad_tavu_receita.moc"
