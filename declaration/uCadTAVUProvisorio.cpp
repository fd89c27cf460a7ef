/*
 * Builds a read-only company form on the base cadastro class. The constructor points the form at
 * tb_empresa, keyed by id_empresa, over the module's connection. It then puts a notice and four
 * read-only editors bound to dsDados into the data layout, and calls FormCreate only after every
 * widget exists.
 */
#include "declaration/uCadTAVUProvisorio.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/uDMModulo.h"
#include "platform/ui/EditoresDados.h"

namespace tavu {

TdfmCadTAVUProvisorio::TdfmCadTAVUProvisorio(QWidget *parent) : TdfmSuperClasseCadastro(parent)
{
    setObjectName(QStringLiteral("dfmCadTAVU"));
    setWindowTitle(QStringLiteral("Cadastro de Empresas"));
    SetConnect(DMModulo()->scModulo);
    SetTabela(QStringLiteral("tb_empresa"));
    CamposChave = {QStringLiteral("id_empresa")};
    TiposChave = {QStringLiteral("ftInteger")};
    SetKeyFieldSeqPla(QStringLiteral("ID_EMPRESA"));
    SetDescricaoCadastro(QStringLiteral("Cadastro de Empresas"));
    SetNomeFormMenu(QStringLiteral("dfmCnsTAVU"));

    auto *aviso = new QLabel(QStringLiteral("O editor completo da declaração ainda não está disponível nesta versão."),
                             pnlDados);
    aviso->setWordWrap(true);
    LayoutDados()->addWidget(aviso);
    auto *campos = new QFormLayout;
    const QList<QPair<const char *, QString>> lista = {
        {"NM_RAZAO_SOCIAL", QStringLiteral("Nome / Razão Social")},
        {"NM_FANTASIA", QStringLiteral("Nome Fantasia")},
        {"NR_CNPJ_CPF", QStringLiteral("CNPJ/CPF")},
        {"NR_INSCRICAO_MUNICIPAL", QStringLiteral("Inscrição Municipal")},
    };
    // Each of the four fields gets an editor named "ed" plus the field name, bound to dsDados and
    // read-only, in the order listed.
    for (const auto &[campo, rotulo] : lista) {
        auto *ed = new ui::TDBEdit(pnlDados);
        ed->setObjectName(QStringLiteral("ed") + QLatin1String(campo));
        ed->SetDataSource(dsDados);
        ed->SetDataField(QLatin1String(campo));
        ed->SetSomenteLeitura(true);
        campos->addRow(rotulo, ed);
    }
    LayoutDados()->addLayout(campos);
    LayoutDados()->addStretch(1);
    resize(640, 360);
    // Runs last, once the table, keys and widgets above are all set.
    FormCreate();
}

}  // namespace tavu
