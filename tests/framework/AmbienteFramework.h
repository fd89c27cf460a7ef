#pragma once
// Shared set-up of the framework tests: a copy of the delivered database in a temporary folder
// (the current directory while the test runs), a fixture table with its field descriptions, a
// screen with its own functionality (rights switched per test), and the two data modules.
#include "tests/support/AmbienteModulos.h"

namespace tavu::teste {

inline const char *const kDDLFixture = R"SQL(
CREATE GENERATOR SEQ_TB_TESTE;
CREATE TABLE TB_TESTE (
    ID_TESTE   INTEGER NOT NULL,
    NM_TESTE   VARCHAR(40),
    DS_A       VARCHAR(20),
    DS_B       VARCHAR(20),
    DS_C       VARCHAR(20),
    DT_TESTE   TIMESTAMP,
    DT_DIA     DATE,
    VL_TESTE   NUMERIC(15,2),
    CONSTRAINT PK_TB_TESTE PRIMARY KEY (ID_TESTE),
    CONSTRAINT CK_TB_TESTE CHECK (NM_TESTE IS NULL OR NM_TESTE <> 'RECUSADO')
);
SET GENERATOR SEQ_TB_TESTE TO 100;
CREATE TABLE TB_PESSOA (
    NM_PESSOA  VARCHAR(40) NOT NULL,
    CD_GRUPO   INTEGER NOT NULL,
    DS_PESSOA  VARCHAR(40),
    CONSTRAINT PK_TB_PESSOA PRIMARY KEY (NM_PESSOA, CD_GRUPO)
);
CREATE TABLE TB_SEMDESC (
    ID_SEMDESC INTEGER NOT NULL,
    DT_X       TIMESTAMP,
    VL_X       NUMERIC(15,2),
    CONSTRAINT PK_TB_SEMDESC PRIMARY KEY (ID_SEMDESC)
);
COMMIT;
INSERT INTO TB_TABELA (CD_TABELA, NM_TABELA) VALUES (900, 'TB_TESTE');
INSERT INTO TB_CAMPOS (CD_TABELA, NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO) VALUES (900, 'DS_A', 'A', 'S', 'T', NULL);
INSERT INTO TB_CAMPOS (CD_TABELA, NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO) VALUES (900, 'DS_B', 'B', 'S', 'T', NULL);
INSERT INTO TB_CAMPOS (CD_TABELA, NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO) VALUES (900, 'DS_C', 'C', 'S', 'T', NULL);
INSERT INTO TB_CAMPOS (CD_TABELA, NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO) VALUES (900, 'NM_TESTE', 'Nome', 'N', 'T', NULL);
INSERT INTO TB_CAMPOS (CD_TABELA, NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO) VALUES (900, 'VL_TESTE', 'Valor', 's', 'R', '#,##0.00');
INSERT INTO TB_CAMPOS (CD_TABELA, NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO) VALUES (900, 'DT_DIA', 'Dia', 'N', 'D', NULL);
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (900, 900, 1, 'dfmCnsTeste');
INSERT INTO tb_funcionalidade (CD_FUNCIONALIDADE, NM_FUNCIONALIDADE, TP_INSERT, TP_EDICAO, TP_EXCLUSAO) VALUES (900, 'Teste', 'S', 'S', 'S');
INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) VALUES (900, 900, 900, 1);
INSERT INTO tb_perfil_funcionalidade (CD_PERFIL, CD_FUNCIONALIDADE) VALUES (1, 900);
)SQL";

class AmbienteFramework : public AmbienteModulos
{
public:
    // Database copy, fixture, current directory and data modules; `extra` runs after the fixture.
    void Preparar(const QString &extra = QString())
    {
        AmbienteModulos::Preparar(900, QString::fromUtf8(kDDLFixture) + extra);
    }

    // Rights of the fixture screen: "S" grants, anything else refuses.
    void Direitos(bool incluir, bool alterar, bool excluir)
    {
        auto f = [](bool v) { return v ? QStringLiteral("'S'") : QStringLiteral("'N'"); };
        Executar(QStringLiteral("UPDATE tb_funcionalidade SET TP_INSERT = %1, TP_EDICAO = %2, TP_EXCLUSAO = %3 "
                                "WHERE CD_FUNCIONALIDADE = 900")
                     .arg(f(incluir), f(alterar), f(excluir)));
    }
};

}  // namespace tavu::teste
