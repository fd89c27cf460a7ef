/*
 * Seeds the declaration environment with three declarations, children for two of them, and
 * registers a small editor under the name "TdfmCadTAVU" so the list opens it instead of the real
 * editor. The substitute records every status it is given and can run a test callback once it is
 * shown, while QuandoAbrir polls for a modal dialog and hands it to the test. Preparar must run
 * before the tests and Encerrar after them. Contagem reports, for one id, how many rows the
 * declaration and each child table hold.
 */
#pragma once
// Shared set-up of the declaration list tests: the declaration tests' environment with a few
// declarations and their children, and a small stand-in editor registered as "TdfmCadTAVU".
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "framework/uSuperClasseCadastro.h"
#include "tests/declaration/AmbienteDeclaracao.h"
#include "platform/db/DB.h"
#include "platform/ui/RegistroTelas.h"
#include "tests/support/TestSupport.h"

namespace tavu::teste {

// A declaration row with what every NOT NULL column needs; `extra` are further "column, value" SQL.
inline QString InsertEmpresa(int id, const QString &razao, const QString &fantasia, const QString &inscMun,
                             const QString &inscEst, const QString &cnpj, const QString &cep = QStringLiteral("01310100"))
{
    // A null string becomes SQL NULL and any other string is quoted with its quotes doubled, so
    // "O'BRIEN" becomes 'O''BRIEN' and an empty, non-null string becomes ''.
    auto lit = [](const QString &s) { return s.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    // The first arg fills %1 with the id, and the six-value arg then fills %2 to %7 in order
    // (cnpj, razao, fantasia, inscMun, inscEst, cep); %7 appears twice, so both addresses get the
    // same CEP.
    return QStringLiteral(
               "INSERT INTO TB_EMPRESA (ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, NM_FANTASIA, DS_EMAIL, DT_ABERTURA, "
               "DT_REGISTRO_JUNTA, NR_INSCRICAO_MUNICIPAL, NR_INSCRICAO_ESTADUAL, TP_CONTRIBUITE, TP_ALTERACAO, "
               "DS_ATIVIDADE_ECONOMICA, PS_OPERACAO_LOCAL, DS_LOGRADOURO, NR_LOGRADOURO, NM_BAIRRO, NR_CEP, NM_CIDADE, "
               "UF_CIDADE, NR_TELEFONE, DS_AREA, NR_INSCRICAO, NR_QUADRA, NR_LOTE, DS_LOGRADOURO_CORRESP, "
               "NR_LOGRADOURO_CORRESP, NM_BAIRRO_CORRESP, NR_CEP_CORRESP, NM_CIDADE_CORRESP, UF_CIDADE_CORRESP) VALUES "
               "(%1, %2, %3, %4, 'contato@empresa.com.br', '2020-03-05', '2020-03-10', %5, %6, 'ME', 'C', 'COMERCIO', "
               "'S', 'AV PAULISTA', '1000', 'BELA VISTA', %7, 'SAO PAULO', 'SP', '1133334444', 120.5, '123', '4', '5', "
               "'AV PAULISTA', '1000', 'BELA VISTA', %7, 'SAO PAULO', 'SP');\n")
        .arg(id)
        .arg(lit(cnpj), lit(razao), lit(fantasia), lit(inscMun), lit(inscEst), lit(cep));
}

// Children of a declaration: a change record with one event, an owner, an activity, a form of operation.
inline QString InsertFilhos(int id)
{
    // %1 is at once the change, owner and company key, while the event, CNAE and form-of-operation
    // ids are fixed at 1.
    return QStringLiteral(
               "INSERT INTO TB_ALTERACAO (ID_ALTERACAO, ID_EMPRESA, DT_ALTERACAO, TP_ALTERACAO) VALUES (%1, %1, "
               "'2021-01-02 10:00:00', 'C');\n"
               "INSERT INTO TB_EVENTO_ALTERACAO (ID_EVENTO, ID_ALTERACAO, DT_EVENTO) VALUES (1, %1, '2021-01-02');\n"
               "INSERT INTO TB_PROPRIETARIO (ID_PROPRIETARIO, ID_EMPRESA, NM_PROPRIETARIO, NR_CNPJCPF_PROP, "
               "DS_LOGRADOURO_PROP, NR_LOGRADOURO_PROP, NM_BAIRRO_PROP, NR_CEP_PROP, NR_TELEFONE_PROP, NM_CIDADE_PROP, "
               "UF_CIDADE_PROP, DS_EMAIL_PROPRIETARIO) VALUES (%1, %1, 'FULANO DE TAL', '12345678909', 'RUA A', '1', "
               "'CENTRO', '01310100', '1133334444', 'SAO PAULO', 'SP', 'fulano@email.com');\n"
               "INSERT INTO TB_EMPRESA_CNAE (ID_EMPRESA, ID_CNAE, IN_PRINCIPAL, CD_SEQUENCIA) VALUES (%1, 1, 'S', 1);\n"
               "INSERT INTO TB_EMPRESA_ATUACAO (ID_ATUACAO, ID_EMPRESA) VALUES (1, %1);\n")
        .arg(id);
}

// The declarations every test starts from.
inline QString FixtureDeclaracoes()
{
    // Declaration 3 gets a NULL fantasy name, a NULL state registration and an 11-digit document,
    // and it has no children; the municipal registrations "47", "470" and "0047" all contain "47".
    return InsertEmpresa(1, QStringLiteral("O'BRIEN COMERCIO LTDA"), QStringLiteral("LOJA DO BRIEN"), QStringLiteral("47"),
                         QStringLiteral("0012345"), QStringLiteral("12345678000190")) +
           InsertEmpresa(2, QStringLiteral("ACME INDUSTRIA SA"), QStringLiteral("ACME"), QStringLiteral("470"),
                         QStringLiteral("12345"), QStringLiteral("98765432000155")) +
           InsertEmpresa(3, QStringLiteral("MERCADO ACME"), QString(), QStringLiteral("0047"), QString(),
                         QStringLiteral("12345678909")) +
           InsertFilhos(1) + InsertFilhos(2) + QStringLiteral("COMMIT;\n");
}

// The editor as far as the list needs it: the company table by its key.
class TdfmCadTAVUSubstituto : public TdfmSuperClasseCadastro
{
public:
    // Static and shared by every instance; when set, it runs for each substitute that is shown.
    static inline std::function<void(TdfmCadTAVUSubstituto *)> AoExibir;
    // Every status given to any instance, in call order; nothing here clears it.
    static inline QList<QChar> statusRecebidos;

    // FormCreate runs last, after the connection, table, key and sequence field are set.
    explicit TdfmCadTAVUSubstituto(QWidget *parent = nullptr) : TdfmSuperClasseCadastro(parent)
    {
        SetConnect(DMModulo()->scModulo);
        SetTabela(QStringLiteral("tb_empresa"));
        CamposChave = {QStringLiteral("id_empresa")};
        TiposChave = {QStringLiteral("ftInteger")};
        SetKeyFieldSeqPla(QStringLiteral("ID_EMPRESA"));
        SetDescricaoCadastro(QStringLiteral("Cadastro de Empresas"));
        FormCreate();
    }

    void SetStatus(QChar valor) override
    {
        statusRecebidos << valor;
        TdfmSuperClasseCadastro::SetStatus(valor);
    }

    bool DepoisExibir() override
    {
        if (AoExibir) {
            auto f = AoExibir;
            // The zero delay runs the callback from the event loop after showing finishes; copying
            // f keeps a later change to AoExibir from altering it, and with this as context the
            // call is dropped if the editor is destroyed first.
            QTimer::singleShot(0, this, [this, f] { f(this); });
        }
        return TdfmSuperClasseCadastro::DepoisExibir();
    }
};

// Runs `f` once on the first visible top-level widget of type T (a modal dialog about to be used).
template <class T>
void QuandoAbrir(std::function<void(T *)> f)
{
    // Parented to the application and polling every 10 ms; if no such widget ever becomes visible
    // it keeps polling.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, f] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                // Stopped before f runs, so a modal loop that f starts cannot fire the timer
                // again.
                timer->stop();
                timer->deleteLater();
                f(t);
                return;
            }
        }
    });
    timer->start();
}

class AmbienteLista : public AmbienteDeclaracao
{
public:
    void Preparar()
    {
        AmbienteDeclaracao::Preparar(FixtureDeclaracoes());
        // Registered only after the database and modules are ready.
        ui::RegistrarClasse<TdfmCadTAVUSubstituto>(QStringLiteral("TdfmCadTAVU"));
    }

    void Encerrar()
    {
        // The registration is removed before the base class tears the environment down.
        ui::CancelarRegistro(QStringLiteral("TdfmCadTAVU"));
        AmbienteDeclaracao::Encerrar();
    }

    // Rows of the declaration and of each kind of child, as "empresa/alteracao/evento/prop/cnae/atuacao".
    QString Contagem(int id)
    {
        const QString n = QString::number(id);
        QStringList r;
        // The event count filters by ID_ALTERACAO equal to the company id, which holds because
        // InsertFilhos gives both the same key; the fixture yields "1/1/1/1/1/1" for id 1 and
        // "1/0/0/0/0/0" for id 3.
        r << Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA WHERE ID_EMPRESA = ") + n)
          << Valor(QStringLiteral("SELECT COUNT(*) FROM TB_ALTERACAO WHERE ID_EMPRESA = ") + n)
          << Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EVENTO_ALTERACAO WHERE ID_ALTERACAO = ") + n)
          << Valor(QStringLiteral("SELECT COUNT(*) FROM TB_PROPRIETARIO WHERE ID_EMPRESA = ") + n)
          << Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = ") + n)
          << Valor(QStringLiteral("SELECT COUNT(*) FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = ") + n);
        return r.join(QLatin1Char('/'));
    }
};

}  // namespace tavu::teste
