// Opening and saving one declaration in the editor: an existing declaration with 10 owners and 20
// activities is opened (status "A") and saved, 100 times. The anchors run in the same process on the
// same file through the driver alone: the reads an open needs (the company row, its owners, its
// activities with their descriptions, its change records and their events, its forms of operation)
// and the writes of one save (the update replay of every row and the forms of operation), each
// prepared and run in one transaction. Prints the median times and both ratios; last, "ratio R",
// the larger of open / raw reads and save / raw writes.
// The history: every save changes the fancy name, so each writes its entry; saves with the history
// alternate with saves without it (the anchor, same process, same file), and their medians are
// printed side by side. Then `historico` entries (1,000,000 by default) are put in the database, for
// other declarations and a few for this one, and the open is timed again against the open before.
// Usage: bench_editor [times [rows [historico]]]   rows: other declarations already in the database (a
// kept generated file, see BancoEmCache), none by default.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/support/GeradorEmpresas.h"
#include <QSqlRecord>
#include "declaration/Historico.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "maintenance/uAtualizacaoEstrutura.h"
#include "platform/db/DB.h"
#include "platform/db/LiteralSQL.h"
#include "platform/ui/Mensagens.h"
#include "tests/support/TestSupport.h"

using namespace tavu;

namespace {

const char *const kDeclaracao = R"SQL(
INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, DT_ABERTURA, DT_REGISTRO_JUNTA,
  NR_INSCRICAO_MUNICIPAL, TP_CONTRIBUITE, TP_ALTERACAO, DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL,
  HR_FUNC_SEG_SEXTA_MANHA_INI, HR_FUNC_SEG_SEXTA_MANHA_FIM, DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, NR_CEP, NM_CIDADE,
  UF_CIDADE, NR_TELEFONE, DS_AREA, NR_INSCRICAO, NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, NR_LOGRADOURO_CORRESP,
  NM_BAIRRO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP)
VALUES (1000, '11222333000181', 'EMPRESA DE TESTE LTDA', 'TESTE', 'a@b.com', '2009-01-31', '2009-02-10', '123456',
  'OUTROS', 'A', '27 Comércio', 'S', '08:00', '12:00', 'RUA A', '1', 'CENTRO', '88000000', 'FLORIANOPOLIS', 'SC',
  '4833334444', 12.5, '998877', '1', '2', 'RUA A', '1', 'CENTRO', '88000000', 'FLORIANOPOLIS', 'SC');
INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA)
  SELECT FIRST 20 1000, C.ID_CNAE, 'N', C.ID_CNAE FROM TB_CNAE C ORDER BY 2;
UPDATE TB_EMPRESA_CNAE SET IN_PRINCIPAL = 'S' WHERE ID_EMPRESA = 1000 AND ID_CNAE = (SELECT MIN(ID_CNAE) FROM TB_CNAE);
INSERT INTO TB_EMPRESA_ATUACAO VALUES (1, 1000);
INSERT INTO TB_EMPRESA_ATUACAO VALUES (2, 1000);
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
  WHILE (I <= 10) DO BEGIN
    INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, DS_LOGRADOURO_PROP,
      NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, UF_CIDADE_PROP,
      DS_EMAIL_PROPRIETARIO)
    VALUES (:I, 1000, 'SOCIO ' || :I, '45678901000175', 'RUA B', '2', 'CENTRO', '88000100', '4899998888', 'PALHOCA',
      'SC', 's@x.com');
    I = I + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

// The statements one save of the open declaration runs, as an isql script in one transaction.
QString ScriptDaGravacao(TdfmCadTAVU &tela)
{
    QString s = QStringLiteral("SET AUTODDL OFF;\n");
    const QList<QPair<db::TDataSet *, QString>> conjuntos = {{tela.cdDados, QStringLiteral("TB_EMPRESA")},
                                                             {tela.cdProprietario, QStringLiteral("TB_PROPRIETARIO")},
                                                             {tela.cdAtividade, QStringLiteral("TB_EMPRESA_CNAE")}};
    for (const auto &c : conjuntos)
        for (c.first->First(); !c.first->Eof(); c.first->Next())
            s += TdfmCadTAVU::ComandoAtualizacao(c.first, c.second) + QStringLiteral(";\n");
    s += QStringLiteral("DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA =1000;\n");
    for (QCheckBox *b : std::as_const(tela.FormasAtuacao))
        if (b->isChecked())
            s += QStringLiteral("INSERT INTO TB_EMPRESA_ATUACAO VALUES(") + b->property("tag").toString() +
                 QStringLiteral(", 1000);\n");
    return s + QStringLiteral("COMMIT;\n");
}

// The reads an open of declaration 1000 needs, as the driver runs them.
const char *const kLeituras[] = {
    "SELECT * FROM TB_EMPRESA WHERE ID_EMPRESA = 1000",
    "SELECT * FROM TB_ALTERACAO A WHERE A.ID_EMPRESA = 1000",
    "SELECT * FROM TB_EVENTO_ALTERACAO EA WHERE EA.ID_ALTERACAO = 0",
    "SELECT * FROM TB_PROPRIETARIO E WHERE E.ID_EMPRESA = 1000 ORDER BY E.ID_PROPRIETARIO",
    "SELECT EC.*, C.DS_CNAE FROM TB_EMPRESA_CNAE EC, TB_CNAE C WHERE EC.ID_CNAE = C.ID_CNAE AND EC.ID_EMPRESA = 1000 "
    "ORDER BY EC.CD_SEQUENCIA",
    "SELECT EA.ID_ATUACAO FROM TB_EMPRESA_ATUACAO EA WHERE EA.ID_EMPRESA = 1000",
};

// Milliseconds the driver alone takes to run `comandos` in one transaction on `banco`, every row read.
double TempoCru(QSqlDatabase &banco, const QStringList &comandos)
{
    QElapsedTimer t;
    t.start();
    banco.transaction();
    for (const QString &sql : comandos) {
        QSqlQuery q(banco);
        q.setForwardOnly(true);
        if (!q.prepare(sql) || !q.exec())
            qFatal("raw: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
        if (q.isSelect()) {
            const int colunas = q.record().count();
            while (q.next())
                for (int c = 0; c < colunas; ++c)
                    (void)q.value(c);
        }
    }
    banco.commit();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int vezes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int outras = argc > 2 ? std::max(0, atoi(argv[2])) : 0;
    const int historico = argc > 3 ? std::max(0, atoi(argv[3])) : 1000000;
    QTemporaryDir pasta;
    QString banco;
    if (outras > 0) {
        banco = pasta.filePath(QStringLiteral("TAVU.FDB"));
        if (!QFile::copy(bench::BancoEmCache(outras), banco))
            return 1;
        QFile(banco).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Keys above the generated ones, children for every tenth company.
        teste::ExecutarIsql(banco, QStringLiteral(
            "SET TERM ^ ;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
            "  WHILE (I <= %1) DO BEGIN\n"
            "    INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, DS_LOGRADOURO_PROP,\n"
            "      NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, UF_CIDADE_PROP,\n"
            "      DS_EMAIL_PROPRIETARIO) VALUES (:I + 100, :I, 'SOCIO', '45678901000175', 'RUA B', '2', 'CENTRO', '88000100',\n"
            "      '4899998888', 'PALHOCA', 'SC', 's@x.com');\n"
            "    INSERT INTO TB_EMPRESA_ATUACAO VALUES (1, :I);\n"
            "    INSERT INTO TB_ALTERACAO (ID_ALTERACAO, ID_EMPRESA) VALUES (:I, :I);\n"
            "    I = I + 10;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\n"
            "COMMIT;\n").arg(outras));
        teste::ExecutarIsql(banco, QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = 1000; "
                                                  "DELETE FROM TB_PROPRIETARIO WHERE ID_EMPRESA = 1000; "
                                                  "DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = 1000; "
                                                  "DELETE FROM TB_ALTERACAO WHERE ID_EMPRESA = 1000; COMMIT;"));
    } else {
        banco = teste::CopiarBancoEntregue(pasta.path());
    }
    teste::ExecutarIsql(banco, QString::fromUtf8(kDeclaracao));
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pasta.path());

    std::vector<double> abrir, gravar, construir, gravarSemHistorico, abrirComHistorico;
    qsizetype campos = 0, rotulos = 0, caixas = 0;
    QString script;
    // Opens declaration 1000, saves it with the fancy name `fantasia` (the history written or not);
    // false when the save failed.
    ui::RoteiroMensagens mensagens;
    const auto abrirEGravar = [&](const QString &fantasia, bool comHistorico, std::vector<double> *tempoAbrir,
                                  std::vector<double> *tempoGravar) {
        QElapsedTimer t;
        t.start();
        TdfmCadTAVU tela;
        if (tempoAbrir == &abrir)
            construir.push_back(t.nsecsElapsed() / 1e6);
        tela.SetValidaUsuario(false);
        tela.ValoresChave = {QStringLiteral("1000")};
        tela.SetStatus(QLatin1Char('A'));
        tela.show();
        if (tempoAbrir)
            tempoAbrir->push_back(t.nsecsElapsed() / 1e6);
        if (campos == 0) {
            campos = tela.findChildren<QLineEdit *>().size();
            rotulos = tela.findChildren<QLabel *>().size();
            caixas = tela.findChildren<QAbstractButton *>().size();
        }
        if (script.isEmpty())
            script = ScriptDaGravacao(tela);
        tela.cdDados->Edit();
        tela.cdDados->FieldByName(QStringLiteral("NM_FANTASIA"))->SetAsString(fantasia);
        DefinirHistoricoNaGravacao(comHistorico);
        t.restart();
        tela.sbSalvar->click();
        if (tempoGravar)
            tempoGravar->push_back(t.nsecsElapsed() / 1e6);
        DefinirHistoricoNaGravacao(true);
        if (!mensagens.Textos().isEmpty() || tela.isVisible()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(mensagens.Textos().join(QLatin1Char(' '))));
            return false;
        }
        return true;
    };
    {
        auto geral = std::make_unique<TDMGeral>();
        geral->Sessao.CD_USUARIO = 1;
        geral->Sessao.CD_MODULO = 1;
        geral->ConectarBanco();
        {
            // A kept generated file may predate the history's tables: the program gives them at its
            // start, as here.
            db::TSQLQuery consulta;
            consulta.SetSQLConnection(geral->scGeral);
            GarantirTabelasHistorico(*geral->scGeral, consulta);
        }
        auto modulo = std::make_unique<TDMModulo>();
        for (int i = 0; i < vezes; ++i) {
            // The history's saves and the anchor's alternate, so a slower moment of the machine
            // weighs on both alike.
            if (!abrirEGravar(QStringLiteral("FANTASIA %1").arg(i), true, &abrir, &gravar) ||
                !abrirEGravar(QStringLiteral("SEM HISTORICO %1").arg(i), false, nullptr, &gravarSemHistorico))
                return 1;
        }
    }
    if (historico > 0) {
        // Entries of 1000 declarations, ten for this one, each with one value; written with the
        // program closed, as another workstation's years of work would be.
        teste::ExecutarIsql(banco, QStringLiteral(
            "SET TERM ^ ;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE ID BIGINT; BEGIN\n"
            "  WHILE (I <= %1) DO BEGIN\n"
            "    ID = GEN_ID(SEQ_TB_HISTORICO, 1);\n"
            "    INSERT INTO TB_HISTORICO (ID_HISTORICO, ID_EMPRESA, DT_HISTORICO, TP_ACAO, NM_USUARIO, NM_ESTACAO)\n"
            "      VALUES (:ID, IIF(MOD(:I, 100000) = 0, 1000, 2000 + MOD(:I, 1000)), CURRENT_TIMESTAMP, 'A',\n"
            "      'ADMIN', 'ESTACAO');\n"
            "    INSERT INTO TB_HISTORICO_VALOR (ID_HISTORICO, NR_ORDEM, NM_TABELA, DS_LINHA, DS_CAMPO, DS_ANTIGO, DS_NOVO)\n"
            "      VALUES (:ID, 1, 'TB_EMPRESA', '', 'Nome Fantasia', 'A', 'B');\n"
            "    I = I + 1;\n"
            "  END\n"
            "END^\n"
            "SET TERM ; ^\n"
            "COMMIT;\n").arg(historico));
        auto geral = std::make_unique<TDMGeral>();
        geral->Sessao.CD_USUARIO = 1;
        geral->Sessao.CD_MODULO = 1;
        geral->ConectarBanco();
        auto modulo = std::make_unique<TDMModulo>();
        for (int i = 0; i < vezes; ++i)
            if (!abrirEGravar(QStringLiteral("COM MILHAO %1").arg(i), true, &abrirComHistorico, nullptr))
                return 1;
    }
    // The anchors: the same reads and writes through the driver alone, in this process.
    QStringList escritas = script.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    escritas.removeAll(QStringLiteral("SET AUTODDL OFF;"));
    escritas.removeAll(QStringLiteral("COMMIT;"));
    for (QString &e : escritas)
        e.chop(1);  // the ';'
    QStringList leituras;
    for (const char *l : kLeituras)
        leituras << QString::fromLatin1(l);
    std::vector<double> lerCru, gravarCru;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_editor_cru"));
        db.setDatabaseName(banco);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            qFatal("open: %s", qPrintable(db.lastError().text()));
        for (int i = 0; i < vezes; ++i) {
            lerCru.push_back(TempoCru(db, leituras));
            gravarCru.push_back(TempoCru(db, escritas));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_editor_cru"));
    QDir::setCurrent(anterior);
    // The floor: a plain dialog with as many line edits, labels and buttons as the editor, shown.
    std::vector<double> piso;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        QDialog janela;
        janela.resize(1024, 750);
        auto *grade = new QGridLayout(&janela);
        for (qsizetype c = 0; c < campos; ++c)
            grade->addWidget(new QLineEdit(&janela), int(c / 4), int(c % 4));
        for (qsizetype c = 0; c < rotulos; ++c)
            grade->addWidget(new QLabel(QStringLiteral("Rótulo"), &janela), int(c / 4), 4 + int(c % 4));
        for (qsizetype c = 0; c < caixas; ++c)
            grade->addWidget(new QCheckBox(QStringLiteral("Caixa"), &janela), int(c / 4), 8 + int(c % 4));
        janela.show();
        piso.push_back(t.nsecsElapsed() / 1e6);
    }

    const double mAbrir = bench::Mediana(abrir), mGravar = bench::Mediana(gravar);
    const double mLer = bench::Mediana(lerCru), mEscrever = bench::Mediana(gravarCru);
    std::printf("runs %d (10 owners, 20 activities; %d other declarations)\n", vezes, outras);
    std::printf("open median %.1f ms (construction %.1f ms), raw reads %.1f ms: open ratio %.2f\n", mAbrir,
                bench::Mediana(construir), mLer, mAbrir / mLer);
    std::printf("floor: a plain dialog with %lld line edits, %lld labels, %lld buttons shown: %.1f ms "
                "(%.2f x the raw reads)\n",
                qlonglong(campos), qlonglong(rotulos), qlonglong(caixas), bench::Mediana(piso),
                bench::Mediana(piso) / mLer);
    std::printf("save median %.1f ms, raw writes in one transaction %.1f ms: save ratio %.2f\n", mGravar, mEscrever,
                mGravar / mEscrever);
    const double mSemHistorico = bench::Mediana(gravarSemHistorico);
    std::printf("save with history %.1f ms, without it %.1f ms: history ratio %.2f (aim: at most 1.20)\n", mGravar,
                mSemHistorico, mGravar / mSemHistorico);
    if (!abrirComHistorico.empty()) {
        const double mAbrirMilhao = bench::Mediana(abrirComHistorico);
        std::printf("open median with %d history entries %.1f ms, with this run's only %.1f ms: open ratio %.2f\n",
                    historico, mAbrirMilhao, mAbrir, mAbrirMilhao / mAbrir);
    }
    std::printf("ratio %.2f\n", std::max(mAbrir / mLer, mGravar / mEscrever));
    return 0;
}
