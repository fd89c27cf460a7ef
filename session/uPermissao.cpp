#include "session/uPermissao.h"

#include "foundation/uDMGeral.h"
#include "platform/db/TSQLQuery.h"

namespace tavu {

QStringList SQLPermissao(int cdUsuario, int cdModulo, int cdTela)
{
    // The first lines keep the fixed width the statement has always had.
    const int largura = 63;
    QStringList sql{
        QStringLiteral("SELECT F.TP_EDICAO AS A, F.TP_EXCLUSAO AS E, F.TP_INSERT AS I"),
        QStringLiteral(" FROM tb_funcionalidade F,"),
        QStringLiteral("      tb_funcionalidade_tela FT,"),
        QStringLiteral("      tb_tela T,"),
        QStringLiteral("      tb_perfil_funcionalidade PF,"),
        QStringLiteral("      tb_usuario_perfil UP"),
        QStringLiteral(" WHERE F.CD_FUNCIONALIDADE = FT.CD_FUNCIONALIDADE"),
        QStringLiteral("   AND F.CD_FUNCIONALIDADE = PF.CD_FUNCIONALIDADE"),
        QStringLiteral("   AND PF.CD_PERFIL = UP.CD_PERFIL"),
    };
    for (QString &linha : sql)
        linha = linha.leftJustified(largura);
    // Session integers, written in decimal: nothing typed by a user reaches this text.
    sql << QStringLiteral("   AND UP.CD_USUARIO = ") + QString::number(cdUsuario)
        << QStringLiteral("   AND FT.CD_TELA = T.CD_TELA ")
        << QStringLiteral("   AND T.CD_MODULO = ") + QString::number(cdModulo)
        << QStringLiteral("   AND T.CD_TELA = ") + QString::number(cdTela);
    return sql;
}

bool TemPermissao(const QString &direito)
{
    TDMGeral *dm = DMGeral();
    db::TSQLQuery *qr = dm->qrAux;
    qr->Close();
    qr->SetSQL(SQLPermissao(dm->Sessao.CD_USUARIO, dm->Sessao.CD_MODULO, dm->Sessao.CD_TELA));
    qr->Open();
    if (qr->IsEmpty())
        return false;
    qr->First();
    return qr->FieldByName(direito)->AsString() == QLatin1String("S");
}

}  // namespace tavu
