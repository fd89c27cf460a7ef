#include "declaration/ExclusaoDeclaracao.h"

#include "platform/db/DB.h"

namespace tavu {

namespace {

// Children first, so a database with foreign keys accepts the order as well.
const char *const kExclusoes[] = {
    "DELETE FROM TB_EVENTO_ALTERACAO WHERE ID_ALTERACAO IN "
    "(SELECT ID_ALTERACAO FROM TB_ALTERACAO WHERE ID_EMPRESA = :ID_EMPRESA)",
    "DELETE FROM TB_ALTERACAO WHERE ID_EMPRESA = :ID_EMPRESA",
    "DELETE FROM TB_PROPRIETARIO WHERE ID_EMPRESA = :ID_EMPRESA",
    "DELETE FROM TB_EMPRESA_CNAE WHERE ID_EMPRESA = :ID_EMPRESA",
    "DELETE FROM TB_EMPRESA_ATUACAO WHERE ID_EMPRESA = :ID_EMPRESA",
};

}  // namespace

bool RemoverDeclaracao(db::TSQLConnection *conexao, qlonglong id)
{
    db::TSQLQuery comando;
    comando.SetSQLConnection(conexao);
    for (const char *sql : kExclusoes) {
        comando.SetSQL(QString::fromLatin1(sql));
        comando.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(id);
        comando.ExecSQL();
    }
    comando.SetSQL(QStringLiteral("DELETE FROM TB_EMPRESA WHERE ID_EMPRESA = :ID_EMPRESA"));
    comando.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(id);
    return comando.ExecSQL() > 0;
}

QString MensagemExclusaoRecusada(const QString &motivo)
{
    return QStringLiteral("A exclusão do(a) TAVU não foi concluída. A declaração e todos os seus dados foram "
                          "mantidos.\r\n\r\n") +
           motivo;
}

}  // namespace tavu
