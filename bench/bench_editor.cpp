// Opening and saving one declaration in the editor: an existing declaration with 10 owners and 20
// activities is opened (status "A") and saved, 100 times; then isql-fb runs the statements of one
// save (the update replay of every row and the forms of operation) in one transaction on the same
// file. Prints the median open and save times and, last, "ratio R" (save / isql).
// Usage: bench_editor [times]
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/support/GeradorEmpresas.h"
#include "declaration/uCadTAVU.h"
#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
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

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int vezes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QTemporaryDir pasta;
    const QString banco = teste::CopiarBancoEntregue(pasta.path());
    teste::ExecutarIsql(banco, QString::fromUtf8(kDeclaracao));
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pasta.path());

    std::vector<double> abrir, gravar;
    QString script;
    {
        auto geral = std::make_unique<TDMGeral>();
        geral->Sessao.CD_USUARIO = 1;
        geral->Sessao.CD_MODULO = 1;
        geral->ConectarBanco();
        auto modulo = std::make_unique<TDMModulo>();
        ui::RoteiroMensagens mensagens;
        for (int i = 0; i < vezes; ++i) {
            QElapsedTimer t;
            t.start();
            TdfmCadTAVU tela;
            tela.SetValidaUsuario(false);
            tela.ValoresChave = {QStringLiteral("1000")};
            tela.SetStatus(QLatin1Char('A'));
            tela.show();
            abrir.push_back(t.nsecsElapsed() / 1e6);
            if (script.isEmpty())
                script = ScriptDaGravacao(tela);
            t.restart();
            tela.sbSalvar->click();
            gravar.push_back(t.nsecsElapsed() / 1e6);
            if (!mensagens.Textos().isEmpty() || tela.isVisible()) {
                std::fprintf(stderr, "save failed: %s\n", qPrintable(mensagens.Textos().join(QLatin1Char(' '))));
                return 1;
            }
        }
    }
    const QString arquivoScript = pasta.filePath(QStringLiteral("gravacao.sql"));
    QFile f(arquivoScript);
    f.open(QIODevice::WriteOnly | QIODevice::Text);
    f.write(script.toUtf8());
    f.close();
    std::vector<double> isql;
    for (int i = 0; i < 5; ++i)
        isql.push_back(tavu::bench::TempoIsql(banco, arquivoScript) * 1000);
    QDir::setCurrent(anterior);

    const double mAbrir = bench::Mediana(abrir), mGravar = bench::Mediana(gravar), mIsql = bench::Mediana(isql);
    std::printf("runs %d (10 owners, 20 activities)\n", vezes);
    std::printf("open median %.1f ms\n", mAbrir);
    std::printf("save median %.1f ms\n", mGravar);
    std::printf("isql-fb same statements, one transaction, median %.1f ms\n", mIsql);
    std::printf("ratio R %.2f\n", mGravar / mIsql);
    return 0;
}
