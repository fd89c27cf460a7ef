#pragma once
// Set-up shared by the tests of screens: a copy of the delivered database in a temporary folder
// (the current directory while the test runs) and the two data modules open on it for one screen.
// Header only: it needs the foundation library, which the support library does not link.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "foundation/uDMGeral.h"
#include "foundation/uDMModulo.h"
#include "platform/db/DB.h"
#include "tests/support/ConsultasTeste.h"
#include "tests/support/ModulosConectados.h"
#include "tests/support/TestSupport.h"

namespace tavu::teste {

class AmbienteModulos
{
public:
    // Database copy (`script` run on it with isql when not empty), current directory, and the data
    // modules of user 1 and module 1 on screen `tela`.
    void Preparar(int tela, const QString &script)
    {
        QVERIFY(m_dir.isValid());
        m_anterior = QDir::currentPath();
        const QString banco = CopiarBancoEntregue(m_dir.path());
        if (!script.isEmpty())
            ExecutarIsql(banco, script);
        QDir::setCurrent(m_dir.path());
        ConectarModulos(SessaoNaTela(tela), m_geral, m_modulo);
    }

    void Encerrar()
    {
        m_modulo.reset();
        m_geral.reset();
        QDir::setCurrent(m_anterior);
    }

    int Executar(const QString &sql) { return m_modulo->scModulo->ExecuteDirect(sql); }

    // First column of the first row of a statement, as text ("" when there is no row).
    QString Valor(const QString &sql) { return ValorDe(m_modulo->scModulo, sql); }

    QString Pasta() const { return m_dir.path(); }

protected:
    db::TSQLConnection *Conexao() const { return m_modulo->scModulo; }

private:
    QTemporaryDir m_dir;
    QString m_anterior;
    std::unique_ptr<TDMGeral> m_geral;
    std::unique_ptr<TDMModulo> m_modulo;
};

}  // namespace tavu::teste
