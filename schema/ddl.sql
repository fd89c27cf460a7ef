/* Tables, keys, generators and column descriptions of TAVU.FDB.
   Run on a new database (SQL dialect 3, default character set WIN1252) by schema/builder and by the
   tests; every statement ends with ';'.

   The program keeps the relations between the declaration tables itself: no foreign keys, so a company
   row can be deleted before its children. The column descriptions of the declaration tables are the
   labels of the "O campo ... é obrigatório." messages. */

/* ---------------------------------------------------------------- declarations */

CREATE TABLE TB_EMPRESA (
    ID_EMPRESA                   INTEGER NOT NULL,
    NR_CNPJ_CPF                  VARCHAR(20) NOT NULL,
    NM_RAZAO_SOCIAL              VARCHAR(80) NOT NULL,
    NM_FANTASIA                  VARCHAR(80),
    DS_EMAIL                     VARCHAR(60) NOT NULL,
    DT_ABERTURA                  DATE NOT NULL,
    DS_REGISTRO_JUNTA            VARCHAR(12),
    DT_REGISTRO_JUNTA            DATE NOT NULL,
    NR_INSCRICAO_MUNICIPAL       VARCHAR(12),
    NR_INSCRICAO_ESTADUAL        VARCHAR(12),
    TP_CONTRIBUITE               VARCHAR(10) NOT NULL,
    TP_ALTERACAO                 VARCHAR(30) NOT NULL,
    DT_ALTERACAO                 DATE,
    DS_OBSERVACAO_CONTADOR       VARCHAR(1000),
    DS_ATIVIDADE_ECONOMICA       VARCHAR(50) NOT NULL,
    PS_OPERACAO_LOCAL            CHAR(1),
    HR_FUNC_SEG_SEXTA_MANHA_INI  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_MANHA_FIM  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_TARDE_INI  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_TARDE_FIM  VARCHAR(5),
    HR_FUNC_SAB_INI              VARCHAR(5),
    HR_FUNC_SAB_FIM              VARCHAR(5),
    HR_FUNC_DOM_INI              VARCHAR(5),
    HR_FUNC_DOM_FIM              VARCHAR(5),
    DS_LOGRADOURO                VARCHAR(80) NOT NULL,
    NR_LOGRADOURO                VARCHAR(10) NOT NULL,
    NM_BAIRRO                    VARCHAR(35) NOT NULL,
    DS_COMPLEMENTO               VARCHAR(80),
    NR_CEP                       VARCHAR(10) NOT NULL,
    NM_CIDADE                    VARCHAR(35) NOT NULL,
    UF_CIDADE                    CHAR(2) NOT NULL,
    NR_TELEFONE                  VARCHAR(15) NOT NULL,
    NR_FAX                       VARCHAR(15),
    DS_AREA                      NUMERIC(18,2) NOT NULL,
    NR_INSCRICAO                 VARCHAR(15) NOT NULL,
    NR_QUADRA                    VARCHAR(10) NOT NULL,
    NR_LOTE                      VARCHAR(10) NOT NULL,
    DS_LOGRADOURO_CORRESP        VARCHAR(80) NOT NULL,
    NR_LOGRADOURO_CORRESP        VARCHAR(10) NOT NULL,
    NM_BAIRRO_CORRESP            VARCHAR(35) NOT NULL,
    DS_COMPLEMENTO_CORRESP       VARCHAR(80),
    NR_CEP_CORRESP               VARCHAR(10) NOT NULL,
    NM_CIDADE_CORRESP            VARCHAR(35) NOT NULL,
    UF_CIDADE_CORRESP            CHAR(2) NOT NULL,
    NM_CONTADOR                  VARCHAR(80),
    NR_CRC_CONTADOR              VARCHAR(12),
    DS_LOGRADOURO_CONTADOR       VARCHAR(80),
    NR_LOGRADOURO_CONTADOR       VARCHAR(10),
    NM_BAIRRO_CONTADOR           VARCHAR(35),
    DS_COMPLEMENTO_CONTADOR      VARCHAR(80),
    NR_CEP_CONTADOR              VARCHAR(10),
    NM_CIDADE_CONTADOR           VARCHAR(35),
    UF_CIDADE_CONTADOR           CHAR(2),
    NR_FONE_CONTADOR             VARCHAR(15),
    NR_FAX_CONTADOR              VARCHAR(15),
    DS_EMAIL_CONTADOR            VARCHAR(60),
    CONSTRAINT PK_TB_EMPRESA PRIMARY KEY (ID_EMPRESA)
);

COMMENT ON COLUMN TB_EMPRESA.ID_EMPRESA IS 'Código da Empresa';
COMMENT ON COLUMN TB_EMPRESA.NR_CNPJ_CPF IS 'CNPJ/CPF';
COMMENT ON COLUMN TB_EMPRESA.NM_RAZAO_SOCIAL IS 'Razão Social';
COMMENT ON COLUMN TB_EMPRESA.NM_FANTASIA IS 'Nome Fantasia';
COMMENT ON COLUMN TB_EMPRESA.DS_EMAIL IS 'e-Mail';
COMMENT ON COLUMN TB_EMPRESA.DT_ABERTURA IS 'Data de Abertura';
COMMENT ON COLUMN TB_EMPRESA.DS_REGISTRO_JUNTA IS 'Registro Junta Comercial / Cartório';
COMMENT ON COLUMN TB_EMPRESA.DT_REGISTRO_JUNTA IS 'Data de Registro';
COMMENT ON COLUMN TB_EMPRESA.NR_INSCRICAO_MUNICIPAL IS 'Inscrição Municipal';
COMMENT ON COLUMN TB_EMPRESA.NR_INSCRICAO_ESTADUAL IS 'Inscrição Estadual/RG';
COMMENT ON COLUMN TB_EMPRESA.TP_CONTRIBUITE IS 'Tipo de Contribuinte';
COMMENT ON COLUMN TB_EMPRESA.TP_ALTERACAO IS 'Tipo de Alteração';
COMMENT ON COLUMN TB_EMPRESA.DT_ALTERACAO IS 'Data da Alteração';
COMMENT ON COLUMN TB_EMPRESA.DS_OBSERVACAO_CONTADOR IS 'Observações Relevantes';
COMMENT ON COLUMN TB_EMPRESA.DS_ATIVIDADE_ECONOMICA IS 'Atividade Econômica';
COMMENT ON COLUMN TB_EMPRESA.PS_OPERACAO_LOCAL IS 'Operação no Local';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_SEG_SEXTA_MANHA_INI IS 'Início do Horário de Segunda à Sexta - manhã';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_SEG_SEXTA_MANHA_FIM IS 'Fim do Horário de Segunda à Sexta - manhã';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_SEG_SEXTA_TARDE_INI IS 'Início do Horário de Segunda à Sexta - tarde';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_SEG_SEXTA_TARDE_FIM IS 'Fim do Horário de Segunda à Sexta - tarde';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_SAB_INI IS 'Início do Horário de Sábado';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_SAB_FIM IS 'Fim do Horário de Sábado';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_DOM_INI IS 'Início do Horário de Domingo';
COMMENT ON COLUMN TB_EMPRESA.HR_FUNC_DOM_FIM IS 'Fim do Horário de Domingo';
COMMENT ON COLUMN TB_EMPRESA.DS_LOGRADOURO IS 'Logradouro';
COMMENT ON COLUMN TB_EMPRESA.NR_LOGRADOURO IS 'Número';
COMMENT ON COLUMN TB_EMPRESA.NM_BAIRRO IS 'Bairro';
COMMENT ON COLUMN TB_EMPRESA.DS_COMPLEMENTO IS 'Complemento';
COMMENT ON COLUMN TB_EMPRESA.NR_CEP IS 'CEP';
COMMENT ON COLUMN TB_EMPRESA.NM_CIDADE IS 'Cidade';
COMMENT ON COLUMN TB_EMPRESA.UF_CIDADE IS 'UF';
COMMENT ON COLUMN TB_EMPRESA.NR_TELEFONE IS 'Telefone';
COMMENT ON COLUMN TB_EMPRESA.NR_FAX IS 'FAX';
COMMENT ON COLUMN TB_EMPRESA.DS_AREA IS 'Área (m²)';
COMMENT ON COLUMN TB_EMPRESA.NR_INSCRICAO IS 'Inscrição do Imóvel';
COMMENT ON COLUMN TB_EMPRESA.NR_QUADRA IS 'Quadra';
COMMENT ON COLUMN TB_EMPRESA.NR_LOTE IS 'Lote';
COMMENT ON COLUMN TB_EMPRESA.DS_LOGRADOURO_CORRESP IS 'Logradouro de Correspondência';
COMMENT ON COLUMN TB_EMPRESA.NR_LOGRADOURO_CORRESP IS 'Número de Correspondência';
COMMENT ON COLUMN TB_EMPRESA.NM_BAIRRO_CORRESP IS 'Bairro de Correspondência';
COMMENT ON COLUMN TB_EMPRESA.DS_COMPLEMENTO_CORRESP IS 'Complemento de Correspondência';
COMMENT ON COLUMN TB_EMPRESA.NR_CEP_CORRESP IS 'CEP de Correspondência';
COMMENT ON COLUMN TB_EMPRESA.NM_CIDADE_CORRESP IS 'Cidade de Correspondência';
COMMENT ON COLUMN TB_EMPRESA.UF_CIDADE_CORRESP IS 'UF de Correspondência';
COMMENT ON COLUMN TB_EMPRESA.NM_CONTADOR IS 'Nome do Contador';
COMMENT ON COLUMN TB_EMPRESA.NR_CRC_CONTADOR IS 'CRC do Contador';
COMMENT ON COLUMN TB_EMPRESA.DS_LOGRADOURO_CONTADOR IS 'Logradouro do Contador';
COMMENT ON COLUMN TB_EMPRESA.NR_LOGRADOURO_CONTADOR IS 'Número do Contador';
COMMENT ON COLUMN TB_EMPRESA.NM_BAIRRO_CONTADOR IS 'Bairro do Contador';
COMMENT ON COLUMN TB_EMPRESA.DS_COMPLEMENTO_CONTADOR IS 'Complemento do Contador';
COMMENT ON COLUMN TB_EMPRESA.NR_CEP_CONTADOR IS 'CEP do Contador';
COMMENT ON COLUMN TB_EMPRESA.NM_CIDADE_CONTADOR IS 'Cidade do Contador';
COMMENT ON COLUMN TB_EMPRESA.UF_CIDADE_CONTADOR IS 'UF do Contador';
COMMENT ON COLUMN TB_EMPRESA.NR_FONE_CONTADOR IS 'Telefone do Contador';
COMMENT ON COLUMN TB_EMPRESA.NR_FAX_CONTADOR IS 'FAX do Contador';
COMMENT ON COLUMN TB_EMPRESA.DS_EMAIL_CONTADOR IS 'e-Mail do Contador';

CREATE TABLE TB_PROPRIETARIO (
    ID_PROPRIETARIO              INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER,
    NM_PROPRIETARIO              VARCHAR(80) NOT NULL,
    NM_MAE_PROP                  VARCHAR(70),
    DS_ESTADO_CIVIL_PROP         VARCHAR(30),
    NR_CNPJCPF_PROP              VARCHAR(15) NOT NULL,
    DT_NASCIMENTO_PROP           DATE,
    DS_LOGRADOURO_PROP           VARCHAR(80) NOT NULL,
    NR_LOGRADOURO_PROP           VARCHAR(10) NOT NULL,
    NM_BAIRRO_PROP               VARCHAR(35) NOT NULL,
    DS_COMPLEMENTO_PROP          VARCHAR(80),
    NR_CEP_PROP                  VARCHAR(10) NOT NULL,
    NR_TELEFONE_PROP             VARCHAR(11) NOT NULL,
    NM_CIDADE_PROP               VARCHAR(35) NOT NULL,
    UF_CIDADE_PROP               CHAR(2) NOT NULL,
    DS_EMAIL_PROPRIETARIO        VARCHAR(60) NOT NULL,
    CONSTRAINT PK_TB_PROPRIETARIO PRIMARY KEY (ID_PROPRIETARIO)
);

COMMENT ON COLUMN TB_PROPRIETARIO.ID_PROPRIETARIO IS 'Código do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.ID_EMPRESA IS 'Código da Empresa';
COMMENT ON COLUMN TB_PROPRIETARIO.NM_PROPRIETARIO IS 'Nome do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.NM_MAE_PROP IS 'Nome da Mãe';
COMMENT ON COLUMN TB_PROPRIETARIO.DS_ESTADO_CIVIL_PROP IS 'Estado Civil';
COMMENT ON COLUMN TB_PROPRIETARIO.NR_CNPJCPF_PROP IS 'CPF/CNPJ do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.DT_NASCIMENTO_PROP IS 'Data de Nascimento';
COMMENT ON COLUMN TB_PROPRIETARIO.DS_LOGRADOURO_PROP IS 'Logradouro do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.NR_LOGRADOURO_PROP IS 'Número do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.NM_BAIRRO_PROP IS 'Bairro do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.DS_COMPLEMENTO_PROP IS 'Complemento do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.NR_CEP_PROP IS 'CEP do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.NR_TELEFONE_PROP IS 'Telefone do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.NM_CIDADE_PROP IS 'Cidade do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.UF_CIDADE_PROP IS 'UF do Proprietário';
COMMENT ON COLUMN TB_PROPRIETARIO.DS_EMAIL_PROPRIETARIO IS 'e-Mail do Proprietário';

CREATE TABLE TB_EMPRESA_CNAE (
    ID_EMPRESA                   INTEGER NOT NULL,
    ID_CNAE                      INTEGER NOT NULL,
    IN_PRINCIPAL                 CHAR(1),
    CD_SEQUENCIA                 INTEGER,
    CONSTRAINT PK_TB_EMPRESA_CNAE PRIMARY KEY (ID_EMPRESA, ID_CNAE)
);

COMMENT ON COLUMN TB_EMPRESA_CNAE.ID_EMPRESA IS 'Código da Empresa';
COMMENT ON COLUMN TB_EMPRESA_CNAE.ID_CNAE IS 'CNAE';
COMMENT ON COLUMN TB_EMPRESA_CNAE.IN_PRINCIPAL IS 'Atividade Principal';
COMMENT ON COLUMN TB_EMPRESA_CNAE.CD_SEQUENCIA IS 'Sequência da Atividade';
CREATE TABLE TB_EMPRESA_ATUACAO (
    ID_ATUACAO                   INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER NOT NULL,
    CONSTRAINT PK_TB_EMPRESA_ATUACAO PRIMARY KEY (ID_ATUACAO, ID_EMPRESA)
);

COMMENT ON COLUMN TB_EMPRESA_ATUACAO.ID_ATUACAO IS 'Forma de Atuação';
COMMENT ON COLUMN TB_EMPRESA_ATUACAO.ID_EMPRESA IS 'Código da Empresa';

CREATE TABLE TB_ALTERACAO (
    ID_ALTERACAO                 INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER NOT NULL,
    DT_ALTERACAO                 TIMESTAMP,
    TP_ALTERACAO                 VARCHAR(30),
    CONSTRAINT PK_TB_ALTERACAO PRIMARY KEY (ID_ALTERACAO)
);

COMMENT ON COLUMN TB_ALTERACAO.ID_ALTERACAO IS 'Código da Alteração';
COMMENT ON COLUMN TB_ALTERACAO.ID_EMPRESA IS 'Código da Empresa';
COMMENT ON COLUMN TB_ALTERACAO.DT_ALTERACAO IS 'Data da Alteração';
COMMENT ON COLUMN TB_ALTERACAO.TP_ALTERACAO IS 'Tipo de Alteração';

CREATE TABLE TB_EVENTO_ALTERACAO (
    ID_EVENTO                    INTEGER NOT NULL,
    ID_ALTERACAO                 INTEGER NOT NULL,
    DT_EVENTO                    DATE,
    CONSTRAINT PK_TB_EVENTO_ALTERACAO PRIMARY KEY (ID_ALTERACAO, ID_EVENTO)
);

COMMENT ON COLUMN TB_EVENTO_ALTERACAO.ID_EVENTO IS 'Evento';
COMMENT ON COLUMN TB_EVENTO_ALTERACAO.ID_ALTERACAO IS 'Código da Alteração';
COMMENT ON COLUMN TB_EVENTO_ALTERACAO.DT_EVENTO IS 'Data do Evento';

/* Every child row of a declaration is read and deleted by its company. TB_EMPRESA_CNAE's key already
   starts with ID_EMPRESA and TB_EVENTO_ALTERACAO's with ID_ALTERACAO; these three are the others.
   The same statements are in maintenance/uAtualizacaoEstrutura.cpp for a database delivered before. */
CREATE INDEX IX_TB_PROPRIETARIO_EMPRESA ON TB_PROPRIETARIO (ID_EMPRESA);
CREATE INDEX IX_TB_ALTERACAO_EMPRESA ON TB_ALTERACAO (ID_EMPRESA);
CREATE INDEX IX_TB_EMPRESA_ATUACAO_EMPRESA ON TB_EMPRESA_ATUACAO (ID_EMPRESA);

/* The declaration filter: names and CNPJ/CPF by prefix (STARTING WITH), the registrations compared
   as numbers through the very expression the filter writes (leading zeros dropped). */
CREATE INDEX IX_TB_EMPRESA_RAZAO_SOCIAL ON TB_EMPRESA (NM_RAZAO_SOCIAL);
CREATE INDEX IX_TB_EMPRESA_FANTASIA ON TB_EMPRESA (NM_FANTASIA);
CREATE INDEX IX_TB_EMPRESA_CNPJ_CPF ON TB_EMPRESA (NR_CNPJ_CPF);
CREATE INDEX IX_TB_EMPRESA_INSC_MUNICIPAL ON TB_EMPRESA COMPUTED BY (TRIM(LEADING '0' FROM TRIM(NR_INSCRICAO_MUNICIPAL)));
CREATE INDEX IX_TB_EMPRESA_INSC_ESTADUAL ON TB_EMPRESA COMPUTED BY (TRIM(LEADING '0' FROM TRIM(NR_INSCRICAO_ESTADUAL)));

/* One generator per table with a drawn key, named SEQ_ + the table. */
CREATE GENERATOR SEQ_TB_EMPRESA;
CREATE GENERATOR SEQ_TB_PROPRIETARIO;
CREATE GENERATOR SEQ_TB_EMPRESA_CNAE;

/* ---------------------------------------------------------------- catalogues */

/* ID_CNAE holds the same number as CD_CNAE; CD_CNAE is text so that searches can use LIKE,
   and it may lack leading zeros. */
CREATE TABLE TB_CNAE (
    ID_CNAE                      INTEGER NOT NULL,
    CD_CNAE                      VARCHAR(7) NOT NULL,
    DS_CNAE                      VARCHAR(250) NOT NULL,
    CONSTRAINT PK_TB_CNAE PRIMARY KEY (ID_CNAE)
);

COMMENT ON COLUMN TB_CNAE.ID_CNAE IS 'Código CNAE';
COMMENT ON COLUMN TB_CNAE.CD_CNAE IS 'Código CNAE';
COMMENT ON COLUMN TB_CNAE.DS_CNAE IS 'Descrição da Atividade';

CREATE TABLE TB_ATUACAO (
    ID_ATUACAO                   INTEGER NOT NULL,
    DS_ATUACAO                   VARCHAR(100) NOT NULL,
    CONSTRAINT PK_TB_ATUACAO PRIMARY KEY (ID_ATUACAO)
);

COMMENT ON COLUMN TB_ATUACAO.ID_ATUACAO IS 'Forma de Atuação';
COMMENT ON COLUMN TB_ATUACAO.DS_ATUACAO IS 'Descrição da Forma de Atuação';

CREATE TABLE TB_EVENTO (
    ID_EVENTO                    INTEGER NOT NULL,
    DS_EVENTO                    VARCHAR(100) NOT NULL,
    CONSTRAINT PK_TB_EVENTO PRIMARY KEY (ID_EVENTO)
);

COMMENT ON COLUMN TB_EVENTO.ID_EVENTO IS 'Evento';
COMMENT ON COLUMN TB_EVENTO.DS_EVENTO IS 'Descrição do Evento';

/* ---------------------------------------------------------------- access control */

/* NR_VERSAO is compared by exact equality: variable-length text, no trailing blanks. */
CREATE TABLE TB_MODULO (
    CD_MODULO                    INTEGER NOT NULL,
    NM_MODULO                    VARCHAR(60) NOT NULL,
    EX_MODULO                    VARCHAR(60) NOT NULL,
    NR_VERSAO                    VARCHAR(20),
    CONSTRAINT PK_TB_MODULO PRIMARY KEY (CD_MODULO)
);

CREATE TABLE tb_configuracao (
    CD_MODULO                    INTEGER NOT NULL,
    ps_autenticacao_dominio      VARCHAR(1) DEFAULT 'N',
    CONSTRAINT PK_TB_CONFIGURACAO PRIMARY KEY (CD_MODULO)
);

/* SH_USUARIO: the password enciphered by the program's cipher (hexadecimal, 2 + 2n digits). */
CREATE TABLE TB_USUARIO (
    CD_USUARIO                   INTEGER NOT NULL,
    NM_LOGIN                     VARCHAR(60) NOT NULL,
    NM_USUARIO                   VARCHAR(80),
    SH_USUARIO                   VARCHAR(250),
    CONSTRAINT PK_TB_USUARIO PRIMARY KEY (CD_USUARIO),
    CONSTRAINT UK_TB_USUARIO_LOGIN UNIQUE (NM_LOGIN)
);

CREATE TABLE tb_perfil (
    CD_PERFIL                    INTEGER NOT NULL,
    NM_PERFIL                    VARCHAR(60),
    CONSTRAINT PK_TB_PERFIL PRIMARY KEY (CD_PERFIL)
);

CREATE TABLE tb_usuario_perfil (
    CD_USUARIO                   INTEGER NOT NULL,
    CD_PERFIL                    INTEGER NOT NULL,
    CONSTRAINT PK_TB_USUARIO_PERFIL PRIMARY KEY (CD_USUARIO, CD_PERFIL)
);

/* NV_MENU: "01" for a top-level entry, the parent's path + "." + two characters below it. */
CREATE TABLE tb_menu (
    CD_MENU                      INTEGER NOT NULL,
    CD_MODULO                    INTEGER NOT NULL,
    NM_MENU                      VARCHAR(60) NOT NULL,
    DS_MENU                      VARCHAR(200),
    NV_MENU                      VARCHAR(40) NOT NULL,
    CONSTRAINT PK_TB_MENU PRIMARY KEY (CD_MENU)
);

/* NM_TELA: registered class name without its leading T, or <FECHAR> to close the main window. */
CREATE TABLE TB_TELA (
    CD_TELA                      INTEGER NOT NULL,
    CD_MENU                      INTEGER NOT NULL,
    CD_MODULO                    INTEGER NOT NULL,
    NM_TELA                      VARCHAR(60) NOT NULL,
    CONSTRAINT PK_TB_TELA PRIMARY KEY (CD_TELA)
);

/* The three flags grant insert, edit and delete when they hold exactly 'S'. */
CREATE TABLE tb_funcionalidade (
    CD_FUNCIONALIDADE            INTEGER NOT NULL,
    NM_FUNCIONALIDADE            VARCHAR(60),
    TP_INSERT                    VARCHAR(1) DEFAULT 'N',
    TP_EDICAO                    VARCHAR(1) DEFAULT 'N',
    TP_EXCLUSAO                  VARCHAR(1) DEFAULT 'N',
    CONSTRAINT PK_TB_FUNCIONALIDADE PRIMARY KEY (CD_FUNCIONALIDADE)
);

CREATE TABLE tb_funcionalidade_tela (
    CD_FUNCIONALIDADE            INTEGER NOT NULL,
    CD_TELA                      INTEGER NOT NULL,
    CD_MENU                      INTEGER NOT NULL,
    CD_MODULO                    INTEGER NOT NULL,
    CONSTRAINT PK_TB_FUNCIONALIDADE_TELA PRIMARY KEY (CD_FUNCIONALIDADE, CD_TELA)
);

CREATE TABLE tb_perfil_funcionalidade (
    CD_PERFIL                    INTEGER NOT NULL,
    CD_FUNCIONALIDADE            INTEGER NOT NULL,
    CONSTRAINT PK_TB_PERFIL_FUNCIONALIDADE PRIMARY KEY (CD_PERFIL, CD_FUNCIONALIDADE)
);

/* ---------------------------------------------------------------- field descriptions */

/* NM_TABELA in upper case. */
CREATE TABLE TB_TABELA (
    CD_TABELA                    INTEGER NOT NULL,
    NM_TABELA                    VARCHAR(31) NOT NULL,
    CONSTRAINT PK_TB_TABELA PRIMARY KEY (CD_TABELA),
    CONSTRAINT UK_TB_TABELA_NOME UNIQUE (NM_TABELA)
);

/* OB_CAMPO 'S' = mandatory; TP_CAMPO 'D' date, 'R' or 'I' number (ME_CAMPO its display format),
   'T' text. NM_CAMPO is matched to field names exactly, so it is kept in upper case. */
CREATE TABLE TB_CAMPOS (
    CD_TABELA                    INTEGER NOT NULL,
    NM_CAMPO                     VARCHAR(31) NOT NULL,
    DS_CAMPO                     VARCHAR(80),
    OB_CAMPO                     VARCHAR(1) DEFAULT 'N',
    TP_CAMPO                     VARCHAR(1),
    ME_CAMPO                     VARCHAR(30),
    CONSTRAINT PK_TB_CAMPOS PRIMARY KEY (CD_TABELA, NM_CAMPO)
);

/* ---------------------------------------------------------------- deleted declarations */

/* A deletion keeps, in its own transaction, a copy of every row it removes, so that "Declarações
   Excluídas" can show it and "Restaurar" can put it back with its own keys. TB_EXCLUSAO holds one row
   per deletion: who (NM_USUARIO, the signed-in user), where (NM_ESTACAO, the workstation's host name)
   and when (the engine's time), with the company's CNPJ/CPF and name for the list. Each
   TB_EXCLUSAO_<table> holds the removed rows of <table>, column for column, under ID_EXCLUSAO; its
   columns accept NULL so that a copy never refuses what the original held. A restore removes the
   deletion's rows from all of them. The same statements are in maintenance/uAtualizacaoEstrutura.cpp
   for a database delivered before these tables existed. */
CREATE TABLE TB_EXCLUSAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER NOT NULL,
    NR_CNPJ_CPF                  VARCHAR(20),
    NM_RAZAO_SOCIAL              VARCHAR(80),
    DT_EXCLUSAO                  TIMESTAMP NOT NULL,
    NM_USUARIO                   VARCHAR(80) CHARACTER SET UTF8,
    NM_ESTACAO                   VARCHAR(255) CHARACTER SET UTF8,
    CONSTRAINT PK_TB_EXCLUSAO PRIMARY KEY (ID_EXCLUSAO)
);
CREATE GENERATOR SEQ_TB_EXCLUSAO;

CREATE TABLE TB_EXCLUSAO_EMPRESA (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER,
    NR_CNPJ_CPF                  VARCHAR(20),
    NM_RAZAO_SOCIAL              VARCHAR(80),
    NM_FANTASIA                  VARCHAR(80),
    DS_EMAIL                     VARCHAR(60),
    DT_ABERTURA                  DATE,
    DS_REGISTRO_JUNTA            VARCHAR(12),
    DT_REGISTRO_JUNTA            DATE,
    NR_INSCRICAO_MUNICIPAL       VARCHAR(12),
    NR_INSCRICAO_ESTADUAL        VARCHAR(12),
    TP_CONTRIBUITE               VARCHAR(10),
    TP_ALTERACAO                 VARCHAR(30),
    DT_ALTERACAO                 DATE,
    DS_OBSERVACAO_CONTADOR       VARCHAR(1000),
    DS_ATIVIDADE_ECONOMICA       VARCHAR(50),
    PS_OPERACAO_LOCAL            CHAR(1),
    HR_FUNC_SEG_SEXTA_MANHA_INI  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_MANHA_FIM  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_TARDE_INI  VARCHAR(5),
    HR_FUNC_SEG_SEXTA_TARDE_FIM  VARCHAR(5),
    HR_FUNC_SAB_INI              VARCHAR(5),
    HR_FUNC_SAB_FIM              VARCHAR(5),
    HR_FUNC_DOM_INI              VARCHAR(5),
    HR_FUNC_DOM_FIM              VARCHAR(5),
    DS_LOGRADOURO                VARCHAR(80),
    NR_LOGRADOURO                VARCHAR(10),
    NM_BAIRRO                    VARCHAR(35),
    DS_COMPLEMENTO               VARCHAR(80),
    NR_CEP                       VARCHAR(10),
    NM_CIDADE                    VARCHAR(35),
    UF_CIDADE                    CHAR(2),
    NR_TELEFONE                  VARCHAR(15),
    NR_FAX                       VARCHAR(15),
    DS_AREA                      NUMERIC(18,2),
    NR_INSCRICAO                 VARCHAR(15),
    NR_QUADRA                    VARCHAR(10),
    NR_LOTE                      VARCHAR(10),
    DS_LOGRADOURO_CORRESP        VARCHAR(80),
    NR_LOGRADOURO_CORRESP        VARCHAR(10),
    NM_BAIRRO_CORRESP            VARCHAR(35),
    DS_COMPLEMENTO_CORRESP       VARCHAR(80),
    NR_CEP_CORRESP               VARCHAR(10),
    NM_CIDADE_CORRESP            VARCHAR(35),
    UF_CIDADE_CORRESP            CHAR(2),
    NM_CONTADOR                  VARCHAR(80),
    NR_CRC_CONTADOR              VARCHAR(12),
    DS_LOGRADOURO_CONTADOR       VARCHAR(80),
    NR_LOGRADOURO_CONTADOR       VARCHAR(10),
    NM_BAIRRO_CONTADOR           VARCHAR(35),
    DS_COMPLEMENTO_CONTADOR      VARCHAR(80),
    NR_CEP_CONTADOR              VARCHAR(10),
    NM_CIDADE_CONTADOR           VARCHAR(35),
    UF_CIDADE_CONTADOR           CHAR(2),
    NR_FONE_CONTADOR             VARCHAR(15),
    NR_FAX_CONTADOR              VARCHAR(15),
    DS_EMAIL_CONTADOR            VARCHAR(60)
);

CREATE TABLE TB_EXCLUSAO_PROPRIETARIO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_PROPRIETARIO              INTEGER,
    ID_EMPRESA                   INTEGER,
    NM_PROPRIETARIO              VARCHAR(80),
    NM_MAE_PROP                  VARCHAR(70),
    DS_ESTADO_CIVIL_PROP         VARCHAR(30),
    NR_CNPJCPF_PROP              VARCHAR(15),
    DT_NASCIMENTO_PROP           DATE,
    DS_LOGRADOURO_PROP           VARCHAR(80),
    NR_LOGRADOURO_PROP           VARCHAR(10),
    NM_BAIRRO_PROP               VARCHAR(35),
    DS_COMPLEMENTO_PROP          VARCHAR(80),
    NR_CEP_PROP                  VARCHAR(10),
    NR_TELEFONE_PROP             VARCHAR(11),
    NM_CIDADE_PROP               VARCHAR(35),
    UF_CIDADE_PROP               CHAR(2),
    DS_EMAIL_PROPRIETARIO        VARCHAR(60)
);

CREATE TABLE TB_EXCLUSAO_EMPRESA_CNAE (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EMPRESA                   INTEGER,
    ID_CNAE                      INTEGER,
    IN_PRINCIPAL                 CHAR(1),
    CD_SEQUENCIA                 INTEGER
);

CREATE TABLE TB_EXCLUSAO_EMPRESA_ATUACAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_ATUACAO                   INTEGER,
    ID_EMPRESA                   INTEGER
);

CREATE TABLE TB_EXCLUSAO_ALTERACAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_ALTERACAO                 INTEGER,
    ID_EMPRESA                   INTEGER,
    DT_ALTERACAO                 TIMESTAMP,
    TP_ALTERACAO                 VARCHAR(30)
);

CREATE TABLE TB_EXCLUSAO_EVENTO_ALTERACAO (
    ID_EXCLUSAO                  INTEGER NOT NULL,
    ID_EVENTO                    INTEGER,
    ID_ALTERACAO                 INTEGER,
    DT_EVENTO                    DATE
);
CREATE INDEX IX_EXCLUSAO_EMPRESA ON TB_EXCLUSAO_EMPRESA (ID_EXCLUSAO);
CREATE INDEX IX_EXCLUSAO_PROPRIETARIO ON TB_EXCLUSAO_PROPRIETARIO (ID_EXCLUSAO);
CREATE INDEX IX_EXCLUSAO_EMPRESA_CNAE ON TB_EXCLUSAO_EMPRESA_CNAE (ID_EXCLUSAO);
CREATE INDEX IX_EXCLUSAO_EMPRESA_ATUACAO ON TB_EXCLUSAO_EMPRESA_ATUACAO (ID_EXCLUSAO);
CREATE INDEX IX_EXCLUSAO_ALTERACAO ON TB_EXCLUSAO_ALTERACAO (ID_EXCLUSAO);
CREATE INDEX IX_EXCLUSAO_EVENTO_ALTERACAO ON TB_EXCLUSAO_EVENTO_ALTERACAO (ID_EXCLUSAO);

/* ---------------------------------------------------------------- maintenance */

/* Earlier files whose declarations were imported (restore, installation import): one row per file,
   written in the import's own transaction, so that no file is imported twice. DS_IMPRESSAO is the
   SHA-256 (hexadecimal) of the rows the import read from the file; NM_ARQUIVO its name without the
   folder, as the file system gave it. TP_IMPORTACAO says which import it was ("Instalação" or
   "Restauração"); NR_EMPRESAS and NR_PROPRIETARIOS count the declarations and owners written,
   NR_REPETIDAS the declarations already in the database, NR_IGNORADAS the child rows without their
   company; NM_USUARIO and NM_ESTACAO are who ran it and on which workstation ("Histórico de
   Importações" lists them). The columns after NR_EMPRESAS came later and are NULL in the rows written
   before. The same statements are in maintenance/uAtualizacaoEstrutura.cpp for a database delivered
   before this table or those columns existed. */
CREATE TABLE TB_IMPORTACAO (
    DS_IMPRESSAO                 CHAR(64) CHARACTER SET ASCII NOT NULL,
    NM_ARQUIVO                   VARCHAR(255) CHARACTER SET UTF8 NOT NULL,
    DT_IMPORTACAO                TIMESTAMP NOT NULL,
    NR_EMPRESAS                  INTEGER NOT NULL,
    TP_IMPORTACAO                VARCHAR(20) CHARACTER SET UTF8,
    NR_PROPRIETARIOS             INTEGER,
    NR_REPETIDAS                 INTEGER,
    NR_IGNORADAS                 INTEGER,
    NM_USUARIO                   VARCHAR(80) CHARACTER SET UTF8,
    NM_ESTACAO                   VARCHAR(255) CHARACTER SET UTF8,
    CONSTRAINT PK_TB_IMPORTACAO PRIMARY KEY (DS_IMPRESSAO)
);

/* ---------------------------------------------------------------- history */

/* Who changed a declaration, when and what: one entry per save, deletion, restore or load, written
   in the transaction of the change itself. TP_ACAO: I incluída, A alterada, E excluída, R restaurada.
   NM_USUARIO is the signed-in user (the directory's name for a domain sign-in), NM_ESTACAO the
   workstation's host name, DS_ORIGEM where the change came from when not typed (a file). The
   entries outlive the declaration (no foreign key): a deleted declaration keeps its history.
   Each changed value is a row of TB_HISTORICO_VALOR: the table, the row it belongs to (empty for the
   company; an owner by name and CPF/CNPJ, an activity by code, a form of operation by name), the
   field's label as the editor shows it and the values before and after as stored. TB_ALTERACAO
   keeps its own meaning. The same statements are in maintenance/uAtualizacaoEstrutura.cpp for a
   database in use. */
CREATE TABLE TB_HISTORICO (
    ID_HISTORICO                 BIGINT NOT NULL,
    ID_EMPRESA                   INTEGER NOT NULL,
    DT_HISTORICO                 TIMESTAMP NOT NULL,
    TP_ACAO                      CHAR(1) CHARACTER SET ASCII NOT NULL,
    NM_USUARIO                   VARCHAR(100) CHARACTER SET UTF8 NOT NULL,
    NM_ESTACAO                   VARCHAR(255) CHARACTER SET UTF8 NOT NULL,
    DS_ORIGEM                    VARCHAR(255) CHARACTER SET UTF8,
    CONSTRAINT PK_TB_HISTORICO PRIMARY KEY (ID_HISTORICO)
);
CREATE DESCENDING INDEX IX_TB_HISTORICO_EMPRESA ON TB_HISTORICO (ID_EMPRESA, ID_HISTORICO);
CREATE TABLE TB_HISTORICO_VALOR (
    ID_HISTORICO                 BIGINT NOT NULL,
    NR_ORDEM                     INTEGER NOT NULL,
    NM_TABELA                    VARCHAR(31) CHARACTER SET ASCII NOT NULL,
    DS_LINHA                     VARCHAR(300) CHARACTER SET UTF8,
    DS_CAMPO                     VARCHAR(100) CHARACTER SET UTF8 NOT NULL,
    DS_ANTIGO                    VARCHAR(2000) CHARACTER SET UTF8,
    DS_NOVO                      VARCHAR(2000) CHARACTER SET UTF8,
    CONSTRAINT PK_TB_HISTORICO_VALOR PRIMARY KEY (ID_HISTORICO, NR_ORDEM)
);
CREATE GENERATOR SEQ_TB_HISTORICO;

/* ---------------------------------------------------------------- the Receita Federal's register */

/* The municipality's slice of the CNPJ register the Receita Federal publishes as open data, as the
   last load left it ("Carregar Cadastro da Receita Federal"): the establishments in the municipality,
   then the companies, partners and Simples/MEI options of their CNPJ bases. A load replaces all of
   it in one transaction. Codes are the Receita's own (CD_MUNICIPIO is not the IBGE code); texts are
   as published, dates NULL where the file says none. TB_RECEITA_CARGA holds the one row of the load.
   The same statements are in maintenance/uAtualizacaoEstrutura.cpp for a database in use. */
CREATE TABLE TB_RECEITA_CARGA (
    DT_ARQUIVOS                  DATE NOT NULL,
    DT_CARGA                     TIMESTAMP NOT NULL,
    CD_MUNICIPIO                 VARCHAR(4) NOT NULL,
    NM_PASTA                     VARCHAR(255) CHARACTER SET UTF8 NOT NULL,
    NR_ESTABELECIMENTOS          INTEGER NOT NULL,
    NR_EMPRESAS                  INTEGER NOT NULL,
    NR_SOCIOS                    INTEGER NOT NULL,
    NR_SIMPLES                   INTEGER NOT NULL,
    NR_MUNICIPIOS                INTEGER NOT NULL,
    NR_IGNORADAS                 INTEGER NOT NULL
);

CREATE TABLE TB_RECEITA_ESTABELECIMENTO (
    NR_CNPJ                      CHAR(14) NOT NULL,
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    TP_MATRIZ_FILIAL             VARCHAR(1),
    NM_FANTASIA                  VARCHAR(150),
    TP_SITUACAO                  VARCHAR(2),
    DT_SITUACAO                  DATE,
    CD_MOTIVO_SITUACAO           VARCHAR(2),
    NM_CIDADE_EXTERIOR           VARCHAR(100),
    CD_PAIS                      VARCHAR(3),
    DT_INICIO_ATIVIDADE          DATE,
    CD_CNAE_PRINCIPAL            VARCHAR(7),
    DS_CNAE_SECUNDARIAS          VARCHAR(2000),
    TP_LOGRADOURO                VARCHAR(20),
    DS_LOGRADOURO                VARCHAR(150),
    NR_NUMERO                    VARCHAR(10),
    DS_COMPLEMENTO               VARCHAR(200),
    NM_BAIRRO                    VARCHAR(100),
    NR_CEP                       VARCHAR(8),
    UF_ESTABELECIMENTO           VARCHAR(2),
    CD_MUNICIPIO                 VARCHAR(4),
    NR_DDD1                      VARCHAR(4),
    NR_TELEFONE1                 VARCHAR(9),
    NR_DDD2                      VARCHAR(4),
    NR_TELEFONE2                 VARCHAR(9),
    NR_DDD_FAX                   VARCHAR(4),
    NR_FAX                       VARCHAR(9),
    DS_EMAIL                     VARCHAR(150),
    DS_SITUACAO_ESPECIAL         VARCHAR(100),
    DT_SITUACAO_ESPECIAL         DATE,
    CONSTRAINT PK_TB_RECEITA_ESTABELECIMENTO PRIMARY KEY (NR_CNPJ)
);
CREATE INDEX IX_RECEITA_ESTAB_BASICO ON TB_RECEITA_ESTABELECIMENTO (NR_CNPJ_BASICO);

CREATE TABLE TB_RECEITA_EMPRESA (
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    NM_RAZAO_SOCIAL              VARCHAR(200),
    CD_NATUREZA_JURIDICA         VARCHAR(4),
    CD_QUALIFICACAO_RESPONSAVEL  VARCHAR(2),
    VL_CAPITAL_SOCIAL            NUMERIC(18,2),
    TP_PORTE                     VARCHAR(2),
    DS_ENTE_FEDERATIVO           VARCHAR(100),
    CONSTRAINT PK_TB_RECEITA_EMPRESA PRIMARY KEY (NR_CNPJ_BASICO)
);

/* ID_SOCIO numbers the partners of a load in the order of the files. */
CREATE TABLE TB_RECEITA_SOCIO (
    ID_SOCIO                     INTEGER NOT NULL,
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    TP_SOCIO                     VARCHAR(1),
    NM_SOCIO                     VARCHAR(200),
    NR_CPF_CNPJ                  VARCHAR(14),
    CD_QUALIFICACAO              VARCHAR(2),
    DT_ENTRADA                   DATE,
    CD_PAIS                      VARCHAR(3),
    NR_CPF_REPRESENTANTE         VARCHAR(11),
    NM_REPRESENTANTE             VARCHAR(200),
    CD_QUALIFICACAO_REPRESENTANTE VARCHAR(2),
    TP_FAIXA_ETARIA              VARCHAR(1),
    CONSTRAINT PK_TB_RECEITA_SOCIO PRIMARY KEY (ID_SOCIO)
);
CREATE INDEX IX_RECEITA_SOCIO_BASICO ON TB_RECEITA_SOCIO (NR_CNPJ_BASICO);

CREATE TABLE TB_RECEITA_SIMPLES (
    NR_CNPJ_BASICO               CHAR(8) NOT NULL,
    IN_SIMPLES                   VARCHAR(1),
    DT_OPCAO_SIMPLES             DATE,
    DT_EXCLUSAO_SIMPLES          DATE,
    IN_MEI                       VARCHAR(1),
    DT_OPCAO_MEI                 DATE,
    DT_EXCLUSAO_MEI              DATE,
    CONSTRAINT PK_TB_RECEITA_SIMPLES PRIMARY KEY (NR_CNPJ_BASICO)
);

/* The Receita's municipality codes and names (Municipios.zip), all of them. */
CREATE TABLE TB_RECEITA_MUNICIPIO (
    CD_MUNICIPIO                 VARCHAR(4) NOT NULL,
    NM_MUNICIPIO                 VARCHAR(100),
    CONSTRAINT PK_TB_RECEITA_MUNICIPIO PRIMARY KEY (CD_MUNICIPIO)
);

/* Marks of saves: a declaration's save writes a unique DS_MARCA (a UUID) in its own transaction and
   removes it once the commit has been acknowledged. When the connection is lost after the commit was
   sent, the program looks the mark up after reconnecting to tell the clerk whether the save went in.
   The table holds only the marks of saves whose outcome is still being looked up. The same statement
   is in foundation/MarcaGravacao.cpp for a database delivered before this table existed. */
CREATE TABLE TB_GRAVACAO (
    DS_MARCA                     CHAR(36) CHARACTER SET ASCII NOT NULL,
    DT_GRAVACAO                  TIMESTAMP NOT NULL,
    CONSTRAINT PK_TB_GRAVACAO PRIMARY KEY (DS_MARCA)
);

/* ---------------------------------------------------------------- the panel's counts */

/* The panel's numbers kept by the engine, so that opening it reads a few hundred rows instead of
   counting every declaration. Triggers on TB_EMPRESA and TB_EMPRESA_CNAE write one row per change
   of a counted key: -1 for the old key, +1 for the new one (never an UPDATE of a shared row, so
   workstations saving at the same time do not wait for one another). A key's count is the SUM of its
   rows. TP_CONTAGEM names the chart: CNAE (the principal activity's division, NULL without one),
   BAIRRO (NULL when blank), CONTRIBUINTE, PESSOA, ALTERACAO (year * 100 + month of DT_ALTERACAO),
   ABERTURA (year of DT_ABERTURA), CRC (with the accountant's name in DS_EXTRA); RECONTAGEM is the
   mark that the rows were counted once from the declarations. SP_CONSOLIDAR_PAINEL collapses the
   rows into one per key; SP_RECONTAR_PAINEL counts everything again. Both must run in a SNAPSHOT
   transaction (the program's and isql-fb's default), where they see one state of the table and
   leave the rows other transactions write meanwhile alone; elsewhere they do nothing. The same
   statements are in maintenance/uAtualizacaoEstrutura.cpp for a database in use. */
CREATE TABLE TB_PAINEL_CONTAGEM (
    ID_CONTAGEM                  BIGINT NOT NULL,
    TP_CONTAGEM                  VARCHAR(12) CHARACTER SET ASCII NOT NULL,
    DS_CHAVE                     VARCHAR(80),
    DS_EXTRA                     VARCHAR(80),
    QT_DECLARACOES               INTEGER NOT NULL,
    CONSTRAINT PK_TB_PAINEL_CONTAGEM PRIMARY KEY (ID_CONTAGEM)
);
CREATE GENERATOR SEQ_TB_PAINEL_CONTAGEM;

SET TERM ^ ;

CREATE TRIGGER TG_TB_EMPRESA_PAINEL FOR TB_EMPRESA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
  DECLARE PROCEDURE CONTAR (TIPO VARCHAR(12) CHARACTER SET ASCII, ANTES SMALLINT, VELHA VARCHAR(80),
    VELHA_EXTRA VARCHAR(80), DEPOIS SMALLINT, NOVA VARCHAR(80), NOVA_EXTRA VARCHAR(80)) AS
  BEGIN
    IF (ANTES = 1 AND DEPOIS = 1 AND VELHA IS NOT DISTINCT FROM NOVA AND VELHA_EXTRA IS NOT DISTINCT FROM NOVA_EXTRA) THEN
      EXIT;
    IF (ANTES = 1) THEN
      INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
        VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, :TIPO, :VELHA, :VELHA_EXTRA, -1);
    IF (DEPOIS = 1) THEN
      INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
        VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, :TIPO, :NOVA, :NOVA_EXTRA, 1);
  END
  DECLARE ANTES SMALLINT;
  DECLARE DEPOIS SMALLINT;
BEGIN
  ANTES = IIF(INSERTING, 0, 1);
  DEPOIS = IIF(DELETING, 0, 1);
  EXECUTE PROCEDURE CONTAR ('BAIRRO', ANTES, NULLIF(TRIM(OLD.NM_BAIRRO), ''), NULL,
    DEPOIS, NULLIF(TRIM(NEW.NM_BAIRRO), ''), NULL);
  EXECUTE PROCEDURE CONTAR ('CONTRIBUINTE',
    ANTES, TRIM(CASE WHEN OLD.TP_CONTRIBUITE IN ('MEI', 'ME', 'EPP') THEN OLD.TP_CONTRIBUITE ELSE 'OUTROS' END), NULL,
    DEPOIS, TRIM(CASE WHEN NEW.TP_CONTRIBUITE IN ('MEI', 'ME', 'EPP') THEN NEW.TP_CONTRIBUITE ELSE 'OUTROS' END), NULL);
  EXECUTE PROCEDURE CONTAR ('PESSOA',
    ANTES, CASE WHEN OLD.NR_CNPJ_CPF IS NULL THEN NULL WHEN CHAR_LENGTH(OLD.NR_CNPJ_CPF) = 11 THEN 'F' ELSE 'J' END, NULL,
    DEPOIS, CASE WHEN NEW.NR_CNPJ_CPF IS NULL THEN NULL WHEN CHAR_LENGTH(NEW.NR_CNPJ_CPF) = 11 THEN 'F' ELSE 'J' END, NULL);
  EXECUTE PROCEDURE CONTAR ('ALTERACAO',
    IIF(ANTES = 1 AND OLD.DT_ALTERACAO IS NOT NULL, 1, 0),
    EXTRACT(YEAR FROM OLD.DT_ALTERACAO) * 100 + EXTRACT(MONTH FROM OLD.DT_ALTERACAO), NULL,
    IIF(DEPOIS = 1 AND NEW.DT_ALTERACAO IS NOT NULL, 1, 0),
    EXTRACT(YEAR FROM NEW.DT_ALTERACAO) * 100 + EXTRACT(MONTH FROM NEW.DT_ALTERACAO), NULL);
  EXECUTE PROCEDURE CONTAR ('ABERTURA',
    IIF(ANTES = 1 AND OLD.DT_ABERTURA IS NOT NULL, 1, 0), EXTRACT(YEAR FROM OLD.DT_ABERTURA), NULL,
    IIF(DEPOIS = 1 AND NEW.DT_ABERTURA IS NOT NULL, 1, 0), EXTRACT(YEAR FROM NEW.DT_ABERTURA), NULL);
  EXECUTE PROCEDURE CONTAR ('CRC',
    IIF(ANTES = 1 AND NULLIF(TRIM(OLD.NR_CRC_CONTADOR), '') IS NOT NULL, 1, 0),
    NULLIF(TRIM(OLD.NR_CRC_CONTADOR), ''), OLD.NM_CONTADOR,
    IIF(DEPOIS = 1 AND NULLIF(TRIM(NEW.NR_CRC_CONTADOR), '') IS NOT NULL, 1, 0),
    NULLIF(TRIM(NEW.NR_CRC_CONTADOR), ''), NEW.NM_CONTADOR);
  /* The principal activity is read where it is kept; its rows may be written before or after the
     company's, and TB_EMPRESA_CNAE's trigger counts them only while the company exists. */
  IF (INSERTING OR DELETING OR OLD.ID_EMPRESA <> NEW.ID_EMPRESA) THEN
    EXECUTE PROCEDURE CONTAR ('CNAE',
      ANTES, (SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = OLD.ID_EMPRESA AND C.IN_PRINCIPAL = 'S') / 100000, NULL,
      DEPOIS, (SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = NEW.ID_EMPRESA AND C.IN_PRINCIPAL = 'S') / 100000, NULL);
END^

CREATE TRIGGER TG_TB_EMPRESA_CNAE_PAINEL FOR TB_EMPRESA_CNAE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
  /* The company's principal division before this row changed (the rows now, without the new row,
     with the old one) and now; a move from one to the other when they differ. */
  DECLARE PROCEDURE MUDAR (EMPRESA INTEGER, SEM_CNAE INTEGER, COM_CNAE INTEGER) AS
    DECLARE ANTES INTEGER;
    DECLARE AGORA INTEGER;
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM TB_EMPRESA E WHERE E.ID_EMPRESA = :EMPRESA)) THEN
      EXIT;
    SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = :EMPRESA AND C.IN_PRINCIPAL = 'S' INTO :AGORA;
    SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C
      WHERE C.ID_EMPRESA = :EMPRESA AND C.IN_PRINCIPAL = 'S' AND C.ID_CNAE IS DISTINCT FROM :SEM_CNAE INTO :ANTES;
    IF (COM_CNAE IS NOT NULL AND (ANTES IS NULL OR COM_CNAE < ANTES)) THEN
      ANTES = COM_CNAE;
    IF ((ANTES / 100000) IS NOT DISTINCT FROM (AGORA / 100000)) THEN
      EXIT;
    INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
      VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, 'CNAE', :ANTES / 100000, NULL, -1);
    INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
      VALUES (NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, 'CNAE', :AGORA / 100000, NULL, 1);
  END
BEGIN
  /* A secondary activity changes no count. */
  IF (OLD.IN_PRINCIPAL IS DISTINCT FROM 'S' AND NEW.IN_PRINCIPAL IS DISTINCT FROM 'S') THEN
    EXIT;
  IF (UPDATING AND OLD.ID_EMPRESA <> NEW.ID_EMPRESA) THEN BEGIN
    EXECUTE PROCEDURE MUDAR (OLD.ID_EMPRESA, NULL, IIF(OLD.IN_PRINCIPAL = 'S', OLD.ID_CNAE, NULL));
    EXECUTE PROCEDURE MUDAR (NEW.ID_EMPRESA, NEW.ID_CNAE, NULL);
  END ELSE
    EXECUTE PROCEDURE MUDAR (COALESCE(NEW.ID_EMPRESA, OLD.ID_EMPRESA), NEW.ID_CNAE,
      IIF(OLD.IN_PRINCIPAL = 'S', OLD.ID_CNAE, NULL));
END^

CREATE PROCEDURE SP_CONSOLIDAR_PAINEL AS
  DECLARE ULTIMO BIGINT;
  DECLARE LINHAS INTEGER;
  DECLARE CHAVES INTEGER;
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') NOT IN ('SNAPSHOT', 'CONSISTENCY')) THEN
    EXIT;
  SELECT MAX(ID_CONTAGEM), COUNT(*) FROM TB_PAINEL_CONTAGEM INTO :ULTIMO, :LINHAS;
  SELECT COUNT(*) FROM (SELECT 1 AS UM FROM TB_PAINEL_CONTAGEM GROUP BY TP_CONTAGEM, DS_CHAVE, DS_EXTRA
    HAVING SUM(QT_DECLARACOES) <> 0) INTO :CHAVES;
  IF (LINHAS = CHAVES) THEN
    EXIT;
  INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
    SELECT NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, N FROM (
      SELECT TP_CONTAGEM, DS_CHAVE, DS_EXTRA, SUM(QT_DECLARACOES) AS N FROM TB_PAINEL_CONTAGEM
      WHERE ID_CONTAGEM <= :ULTIMO GROUP BY TP_CONTAGEM, DS_CHAVE, DS_EXTRA HAVING SUM(QT_DECLARACOES) <> 0);
  DELETE FROM TB_PAINEL_CONTAGEM WHERE ID_CONTAGEM <= :ULTIMO;
END^

CREATE PROCEDURE SP_RECONTAR_PAINEL AS
BEGIN
  IF (RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') NOT IN ('SNAPSHOT', 'CONSISTENCY')) THEN
    EXIT;
  DELETE FROM TB_PAINEL_CONTAGEM;
  INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
    SELECT NEXT VALUE FOR SEQ_TB_PAINEL_CONTAGEM, TIPO, CHAVE, EXTRA, N FROM (
      SELECT 'CNAE' AS TIPO, CAST(CHAVE AS VARCHAR(80)) AS CHAVE, CAST(NULL AS VARCHAR(80)) AS EXTRA, COUNT(*) AS N FROM (
        SELECT (SELECT MIN(C.ID_CNAE) FROM TB_EMPRESA_CNAE C WHERE C.ID_EMPRESA = E.ID_EMPRESA AND C.IN_PRINCIPAL = 'S') / 100000 AS CHAVE
        FROM TB_EMPRESA E) GROUP BY CHAVE
      UNION ALL
      SELECT 'BAIRRO', NULLIF(TRIM(NM_BAIRRO), ''), NULL, COUNT(*) FROM TB_EMPRESA GROUP BY 2
      UNION ALL
      SELECT 'CONTRIBUINTE', TRIM(CASE WHEN TP_CONTRIBUITE IN ('MEI', 'ME', 'EPP') THEN TP_CONTRIBUITE ELSE 'OUTROS' END),
        NULL, COUNT(*) FROM TB_EMPRESA GROUP BY 2
      UNION ALL
      SELECT 'PESSOA', CASE WHEN NR_CNPJ_CPF IS NULL THEN NULL WHEN CHAR_LENGTH(NR_CNPJ_CPF) = 11 THEN 'F' ELSE 'J' END,
        NULL, COUNT(*) FROM TB_EMPRESA GROUP BY 2
      UNION ALL
      SELECT 'ALTERACAO', EXTRACT(YEAR FROM DT_ALTERACAO) * 100 + EXTRACT(MONTH FROM DT_ALTERACAO), NULL, COUNT(*)
        FROM TB_EMPRESA WHERE DT_ALTERACAO IS NOT NULL GROUP BY 2
      UNION ALL
      SELECT 'ABERTURA', EXTRACT(YEAR FROM DT_ABERTURA), NULL, COUNT(*) FROM TB_EMPRESA WHERE DT_ABERTURA IS NOT NULL GROUP BY 2
      UNION ALL
      SELECT 'CRC', NULLIF(TRIM(NR_CRC_CONTADOR), ''), NM_CONTADOR, COUNT(*) FROM TB_EMPRESA
        WHERE NULLIF(TRIM(NR_CRC_CONTADOR), '') IS NOT NULL GROUP BY 2, 3
      UNION ALL
      SELECT 'RECONTAGEM', NULL, NULL, 1 FROM RDB$DATABASE);
END^

SET TERM ; ^

/* A new database's counts are those of no declaration: counted already (the key 0 leaves the
   generator at its start). */
INSERT INTO TB_PAINEL_CONTAGEM (ID_CONTAGEM, TP_CONTAGEM, DS_CHAVE, DS_EXTRA, QT_DECLARACOES)
  VALUES (0, 'RECONTAGEM', NULL, NULL, 1);
