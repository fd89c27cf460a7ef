/*
 * Removes a declaration with all its child rows after copying them into TB_EXCLUSAO_ tables, and
 * can put such a copy back. The kTabelas list drives all three steps. Copiar writes a header row
 * in TB_EXCLUSAO and copies each table. RemoverDeclaracao deletes the tables in list order and
 * records the history. RestaurarDeclaracao checks for clashes through Impedimentos, re-inserts in
 * reverse order, and deletes the copy. Every statement runs on the caller's connection, and none
 * of these functions commits or rolls back.
 */
#include "declaration/ExclusaoDeclaracao.h"

#include <iterator>

#include "declaration/Historico.h"
#include "foundation/Autoria.h"
#include "platform/db/DB.h"
#include "platform/os/Erro.h"
#include "schema/FormasExibicao.h"

namespace tavu {

namespace {

// A table of a declaration: how its rows of company :ID_EMPRESA are chosen, the key columns that
// must be free again for a restore, and what one of its rows is to the clerk ("a chave ... do
// proprietário").
struct TabelaDeclaracao
{
    // The name of the live table. The copy table is derived from it by Copia.
    const char *tabela;
    // A WHERE clause that uses the :ID_EMPRESA parameter.
    const char *condicao;
    // Key columns separated by commas with no blanks, because Impedimentos splits on ',' and uses
    // each name as-is.
    const char *chave;
    // Read as UTF-8 and placed after "A chave ..." in restore messages.
    const char *rotulo;
};

// Children first, so a database with foreign keys accepts the order as well: the events hang on the
// change records, so they go first; otherwise they would be left pointing at nothing. A restore
// goes the other way round.
const TabelaDeclaracao kTabelas[] = {
    {"TB_EVENTO_ALTERACAO",
     "ID_ALTERACAO IN (SELECT ID_ALTERACAO FROM TB_ALTERACAO WHERE ID_EMPRESA = :ID_EMPRESA)",
     "ID_ALTERACAO,ID_EVENTO", "do evento de alteração"},
    {"TB_ALTERACAO", "ID_EMPRESA = :ID_EMPRESA", "ID_ALTERACAO", "do registro de alteração"},
    {"TB_PROPRIETARIO", "ID_EMPRESA = :ID_EMPRESA", "ID_PROPRIETARIO", "do proprietário"},
    {"TB_EMPRESA_CNAE", "ID_EMPRESA = :ID_EMPRESA", "ID_EMPRESA,ID_CNAE", "da atividade"},
    {"TB_EMPRESA_ATUACAO", "ID_EMPRESA = :ID_EMPRESA", "ID_ATUACAO,ID_EMPRESA", "da forma de atuação"},
    {"TB_EMPRESA", "ID_EMPRESA = :ID_EMPRESA", "ID_EMPRESA", "da declaração"},
};

// "TB_PROPRIETARIO" becomes "TB_EXCLUSAO_PROPRIETARIO". mid(3) assumes every table name starts
// with a three-character prefix.
QString Copia(const char *tabela) { return QStringLiteral("TB_EXCLUSAO_") + QString::fromLatin1(tabela).mid(3); }

// Per thread and 0 until the first removal. It is overwritten on each removal, with 0 when there
// was no company row.
thread_local qlonglong g_ultimaExclusao = 0;

// The columns of `tabela` in their order, joined by commas.
QString Colunas(db::TSQLConnection *conexao, const QString &tabela)
{
    // Reads Firebird's catalogue. The name must match the stored relation name exactly, in upper
    // case. The copy must hold the same column names, plus ID_EXCLUSAO.
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    q.SetSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                            ":TABELA ORDER BY RDB$FIELD_POSITION"));
    q.ParamByName(QStringLiteral("TABELA")).SetValue(tabela);
    q.Open();
    QStringList colunas;
    for (q.First(); !q.Eof(); q.Next())
        colunas << q.Fields().first()->AsString();
    // No catalogue rows means the table is absent, which raises ErroBanco instead of building an
    // empty column list.
    if (colunas.isEmpty())
        throw ErroBanco(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(tabela));
    return colunas.join(QLatin1Char(','));
}

// Returns the number of rows ExecSQL reports as affected.
int Executar(db::TSQLConnection *conexao, const QString &sql, const QList<QPair<QString, QVariant>> &parametros)
{
    db::TSQLQuery comando;
    comando.SetSQLConnection(conexao);
    comando.SetSQL(sql);
    for (const auto &[nome, valor] : parametros)
        comando.ParamByName(nome).SetValue(valor);
    return comando.ExecSQL();
}

// The first row of a statement, its columns as texts; empty when there is none.
QStringList Primeira(db::TSQLConnection *conexao, const QString &sql, const QList<QPair<QString, QVariant>> &parametros)
{
    // Every column is trimmed, so fixed-width CHAR values come back without padding.
    db::TSQLQuery q;
    q.SetSQLConnection(conexao);
    q.SetSQL(sql);
    for (const auto &[nome, valor] : parametros)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    QStringList r;
    if (!q.IsEmpty())
        for (db::TField *campo : q.Fields())
            r << campo->AsString().trimmed();
    return r;
}

// Copies the declaration's rows before they go; returns the copy's key, 0 without a company row.
qlonglong Copiar(db::TSQLConnection *conexao, qlonglong id)
{
    // The sequence is advanced even when the company row turns out to be missing. An empty result
    // would read as 0.
    const QStringList gerador =
        Primeira(conexao, QStringLiteral("SELECT GEN_ID(SEQ_TB_EXCLUSAO, 1) FROM RDB$DATABASE"), {});
    const qlonglong exclusao = gerador.value(0).toLongLong();
    const QList<QPair<QString, QVariant>> parametros{{QStringLiteral("ID_EXCLUSAO"), exclusao},
                                                      {QStringLiteral("ID_EMPRESA"), id}};
    const int cabecalho = Executar(
        conexao,
        QStringLiteral("INSERT INTO TB_EXCLUSAO (ID_EXCLUSAO, ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, DT_EXCLUSAO, "
                       "NM_USUARIO, NM_ESTACAO) SELECT :ID_EXCLUSAO, ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL, "
                       "CURRENT_TIMESTAMP, :NM_USUARIO, :NM_ESTACAO FROM TB_EMPRESA WHERE ID_EMPRESA = :ID_EMPRESA"),
        {{QStringLiteral("ID_EXCLUSAO"), exclusao},
         {QStringLiteral("NM_USUARIO"), UsuarioSessao()},
         {QStringLiteral("NM_ESTACAO"), EstacaoTrabalho()},
         {QStringLiteral("ID_EMPRESA"), id}});
    // With no company row there is no header and no copy, and 0 is returned.
    if (cabecalho == 0)
        return 0;
    for (const TabelaDeclaracao &t : kTabelas) {
        const QString colunas = Colunas(conexao, QLatin1String(t.tabela));
        // One parameter list serves every table. ID_EMPRESA feeds the table's condition, and the
        // cast lets the engine type the parameter in the select list.
        Executar(conexao,
                 QStringLiteral("INSERT INTO %1 (ID_EXCLUSAO,%2) SELECT CAST(:ID_EXCLUSAO AS INTEGER),%2 FROM %3 "
                                "WHERE %4")
                     .arg(Copia(t.tabela), colunas, QLatin1String(t.tabela), QLatin1String(t.condicao)),
                 parametros);
    }
    return exclusao;
}

// Why the copy `exclusao` cannot go back: each key or CNPJ/CPF another declaration holds now.
QStringList Impedimentos(db::TSQLConnection *conexao, qlonglong exclusao, qlonglong id, const QString &cnpj)
{
    const QList<QPair<QString, QVariant>> copia{{QStringLiteral("ID_EXCLUSAO"), exclusao}};
    QStringList motivos;
    // The company code itself may already belong to a declaration created after the removal.
    const QStringList dona = Primeira(
        conexao,
        QStringLiteral("SELECT NM_RAZAO_SOCIAL, ") + formas::CnpjCpf(QStringLiteral("NR_CNPJ_CPF")) +
            QStringLiteral(" FROM TB_EMPRESA WHERE ID_EMPRESA = :ID_EMPRESA"),
        {{QStringLiteral("ID_EMPRESA"), id}});
    if (!dona.isEmpty())
        motivos << QStringLiteral("O código %1 da declaração já está em uso pela declaração \"%2\" (CNPJ/CPF %3).")
                       .arg(id)
                       .arg(dona.value(0), dona.value(1));
    // Another declaration with the same CNPJ/CPF. The id is excluded because the check above
    // already covers it.
    const QStringList outra = Primeira(
        conexao,
        QStringLiteral("SELECT FIRST 1 ") + formas::CnpjCpf(QStringLiteral("NR_CNPJ_CPF")) +
            QStringLiteral(", NM_RAZAO_SOCIAL, ID_EMPRESA FROM TB_EMPRESA WHERE NR_CNPJ_CPF = :NR_CNPJ_CPF AND "
                           "ID_EMPRESA <> :ID_EMPRESA ORDER BY ID_EMPRESA"),
        {{QStringLiteral("NR_CNPJ_CPF"), cnpj}, {QStringLiteral("ID_EMPRESA"), id}});
    if (!outra.isEmpty())
        motivos << QStringLiteral("O CNPJ/CPF %1 já está em uso pela declaração \"%2\" (código %3).")
                       .arg(outra.value(0), outra.value(1), outra.value(2));
    for (const TabelaDeclaracao &t : kTabelas) {
        // The company row is covered by the two checks above.
        if (qstrcmp(t.tabela, "TB_EMPRESA") == 0)
            continue;
        const QStringList chave = QString::fromLatin1(t.chave).split(QLatin1Char(','));
        QStringList iguais;
        for (const QString &c : chave)
            iguais << QStringLiteral("C.%1 = T.%1").arg(c);
        const bool proprietario = qstrcmp(t.tabela, "TB_PROPRIETARIO") == 0;
        // One query per table finds the first live row whose whole key equals a copied row's key.
        // For TB_EMPRESA_CNAE the match is "C.ID_EMPRESA = T.ID_EMPRESA AND C.ID_CNAE =
        // T.ID_CNAE".
        const QStringList achada = Primeira(
            conexao,
            QStringLiteral("SELECT FIRST 1 %1%2 FROM %3 T WHERE EXISTS (SELECT 1 FROM %4 C WHERE C.ID_EXCLUSAO = "
                           ":ID_EXCLUSAO AND %5)")
                .arg(QStringLiteral("T.") + chave.join(QStringLiteral(", T.")),
                     proprietario ? QStringLiteral(", T.NM_PROPRIETARIO") : QString(), QLatin1String(t.tabela),
                     Copia(t.tabela), iguais.join(QStringLiteral(" AND "))),
            copia);
        if (achada.isEmpty())
            continue;
        QStringList partes;
        // Builds "ID_PROPRIETARIO=12" style pairs. For owners, the name is the column after the
        // keys.
        for (qsizetype i = 0; i < chave.size(); ++i)
            partes << chave.at(i) + QLatin1Char('=') + achada.value(i);
        QString motivo = QStringLiteral("A chave %1 %2 já está em uso")
                             .arg(partes.join(QStringLiteral(", ")), QString::fromUtf8(t.rotulo));
        motivo += proprietario ? QStringLiteral(" pelo proprietário \"%1\"").arg(achada.value(chave.size()))
                               : QStringLiteral(" por outra declaração");
        motivos << motivo + QLatin1Char('.');
    }
    return motivos;
}

}  // namespace

bool RemoverDeclaracao(db::TSQLConnection *conexao, qlonglong id)
{
    // The copy is made before any delete, while the rows still exist. When it returns 0, the
    // deletes below still run.
    g_ultimaExclusao = Copiar(conexao, id);
    db::TSQLQuery comando;
    comando.SetSQLConnection(conexao);
    int empresa = 0;
    for (const TabelaDeclaracao &t : kTabelas) {
        // One command object is reused, and its SQL is replaced for each table in kTabelas order.
        comando.SetSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(t.tabela), QLatin1String(t.condicao)));
        comando.ParamByName(QStringLiteral("ID_EMPRESA")).SetValue(id);
        const int linhas = comando.ExecSQL();
        if (qstrcmp(t.tabela, "TB_EMPRESA") == 0)
            empresa = linhas;
    }
    // Only a deleted company row counts as a removal, for both the history and the result.
    if (empresa > 0)
        RegistrarHistorico(conexao, id, AcaoHistorico::Excluida, {});
    return empresa > 0;
}

qlonglong UltimaExclusao() { return g_ultimaExclusao; }

QString MensagemExclusaoRecusada(const QString &motivo)
{
    // The reason follows after a blank line, using Windows line breaks.
    return QStringLiteral("A exclusão do(a) TAVU não foi concluída. A declaração e todos os seus dados foram "
                          "mantidos.\r\n\r\n") +
           motivo;
}

qlonglong RestaurarDeclaracao(db::TSQLConnection *conexao, qlonglong idExclusao)
{
    const QList<QPair<QString, QVariant>> copia{{QStringLiteral("ID_EXCLUSAO"), idExclusao}};
    // Read with a lock: two workstations restoring the same copy meet here, the second waits and
    // then finds it gone.
    const QStringList cabecalho = Primeira(
        conexao,
        QStringLiteral("SELECT ID_EMPRESA, NR_CNPJ_CPF, NM_RAZAO_SOCIAL FROM TB_EXCLUSAO WHERE ID_EXCLUSAO = "
                       ":ID_EXCLUSAO WITH LOCK"),
        copia);
    // A copy that is missing after the locked read has already been restored or removed elsewhere.
    if (cabecalho.isEmpty())
        throw Erro(QStringLiteral("A declaração excluída já não está na lista: outra estação de trabalho a restaurou. "
                                  "Atualize a lista e confira."));
    const qlonglong id = cabecalho.value(0).toLongLong();
    // The CNPJ/CPF is taken from the copied company row and used for the clash check.
    const QString cnpj = Primeira(conexao,
                                  QStringLiteral("SELECT NR_CNPJ_CPF FROM TB_EXCLUSAO_EMPRESA WHERE ID_EXCLUSAO = "
                                                 ":ID_EXCLUSAO"),
                                  copia)
                             .value(0);
    // All clashes are collected before anything is written, so a refusal leaves the database
    // untouched.
    const QStringList motivos = Impedimentos(conexao, idExclusao, id, cnpj);
    if (!motivos.isEmpty())
        throw Erro(QStringLiteral("A declaração \"%1\" não pode ser restaurada; nada foi alterado.\r\n\r\n")
                       .arg(cabecalho.value(2)) +
                   motivos.join(QStringLiteral("\r\n")));
    // Reverse order puts the company row back first and the change events last. The column list is
    // read from the live table.
    for (auto t = std::rbegin(kTabelas); t != std::rend(kTabelas); ++t) {
        const QString colunas = Colunas(conexao, QLatin1String(t->tabela));
        Executar(conexao,
                 QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE ID_EXCLUSAO = :ID_EXCLUSAO")
                     .arg(QLatin1String(t->tabela), colunas, Copia(t->tabela)),
                 copia);
    }
    // The copy is deleted table by table, then its header, and the restore is recorded under the
    // original code, which is returned.
    for (const TabelaDeclaracao &t : kTabelas)
        Executar(conexao, QStringLiteral("DELETE FROM %1 WHERE ID_EXCLUSAO = :ID_EXCLUSAO").arg(Copia(t.tabela)), copia);
    Executar(conexao, QStringLiteral("DELETE FROM TB_EXCLUSAO WHERE ID_EXCLUSAO = :ID_EXCLUSAO"), copia);
    RegistrarHistorico(conexao, id, AcaoHistorico::Restaurada, {});
    return id;
}

}  // namespace tavu
