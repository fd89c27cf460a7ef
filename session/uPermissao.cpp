/*
 * Answers whether the signed-in user holds an insert, edit or delete right, using the session's
 * user, module and screen codes from the general data module. TemPermissao runs the statement
 * SQLPermissao builds on the shared qrAux query, so it depends on CD_TELA naming the screen opened
 * last. TemPermissaoNaTela binds the user, the module and a screen name on a query of its own.
 * Only the flag "S" grants a right.
 */
#include "session/uPermissao.h"

#include <QMap>

#include "foundation/uDMGeral.h"
#include "platform/db/TSQLQuery.h"

namespace tavu {

// The codes are written as decimal text, e.g. user 7, module 2, screen 15 gives the lines "   AND
// UP.CD_USUARIO = 7", "   AND T.CD_MODULO = 2" and "   AND T.CD_TELA = 15".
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
    // leftJustified pads shorter lines with blanks up to 63 characters and leaves longer lines
    // whole, so no line is cut; the code lines appended after this loop are not padded.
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

bool TemPermissaoNaTela(const QString &direito, const QString &nmTela)
{
    // Maps each right letter to its column. Any other letter returns false before a query runs,
    // and the column name enters the statement only from this map.
    static const QMap<QString, QString> colunas{{QStringLiteral("I"), QStringLiteral("F.TP_INSERT")},
                                                {QStringLiteral("A"), QStringLiteral("F.TP_EDICAO")},
                                                {QStringLiteral("E"), QStringLiteral("F.TP_EXCLUSAO")}};
    if (!colunas.contains(direito))
        return false;
    TDMGeral *dm = DMGeral();
    db::TSQLQuery q;
    q.SetSQLConnection(dm->scGeral);
    q.SetSQL(QStringLiteral("SELECT FIRST 1 1 FROM tb_funcionalidade F "
                            "JOIN tb_funcionalidade_tela FT ON FT.CD_FUNCIONALIDADE = F.CD_FUNCIONALIDADE "
                            "JOIN tb_tela T ON T.CD_TELA = FT.CD_TELA "
                            "JOIN tb_perfil_funcionalidade PF ON PF.CD_FUNCIONALIDADE = F.CD_FUNCIONALIDADE "
                            "JOIN tb_usuario_perfil UP ON UP.CD_PERFIL = PF.CD_PERFIL "
                            "WHERE UP.CD_USUARIO = :U AND T.CD_MODULO = :M AND UPPER(TRIM(T.NM_TELA)) = :T AND ") +
             colunas.value(direito) + QStringLiteral(" = 'S'"));
    q.ParamByName(QStringLiteral("U")).SetValue(dm->Sessao.CD_USUARIO);
    q.ParamByName(QStringLiteral("M")).SetValue(dm->Sessao.CD_MODULO);
    // The name is compared in upper case against the trimmed, upper-cased TB_TELA name, so case
    // and blanks stored around the name do not matter.
    q.ParamByName(QStringLiteral("T")).SetValue(nmTela.toUpper());
    q.Open();
    // FIRST 1 stops at the first matching row, so any one row grants the right.
    return !q.IsEmpty();
}

}  // namespace tavu
