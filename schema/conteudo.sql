/* Fixed contents of the delivered TAVU.FDB, loaded by schema/builder after ddl.sql and before the
   CSV catalogues. Statements end with ';' at the end of a line. The builder enciphers the password
   of ADMIN (SH_USUARIO) itself, with the program's cipher. */

/* The program's module. EX_MODULO is the executable's name without extension, in upper case
   (tavu -> TAVU); NR_VERSAO is the schema version, compared by exact equality. */
INSERT INTO TB_MODULO (CD_MODULO, NM_MODULO, EX_MODULO, NR_VERSAO) VALUES (1, 'TAVU', 'TAVU', '1.2.0');

/* Local passwords, not the Windows domain. */
INSERT INTO tb_configuracao (CD_MODULO, ps_autenticacao_dominio) VALUES (1, 'N');

/* The default sign-in; its password (pqrwz) is set by the builder. */
INSERT INTO TB_USUARIO (CD_USUARIO, NM_LOGIN, NM_USUARIO, SH_USUARIO) VALUES (1, 'ADMIN', 'Administrador', NULL);
INSERT INTO tb_perfil (CD_PERFIL, NM_PERFIL) VALUES (1, 'Administrador');
INSERT INTO tb_usuario_perfil (CD_USUARIO, CD_PERFIL) VALUES (1, 1);

/* Menu of module 1. The toolbar opens screens by the same codes: 11 new, 17 open, 20 search,
   22 delete, 19 export, 14 print, 15 quit. Group entries (10, 30) open nothing. */
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (10, 1, 'Cadastro', 'Declarações de cadastro municipal', '01');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (11, 1, 'Nova Declaração', 'Preenche uma nova declaração', '01.01');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (17, 1, 'Declarações', 'Lista as declarações para abrir, alterar, excluir, exportar e imprimir', '01.02');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (20, 1, 'Pesquisar Declarações', 'Pesquisa declarações por nome, nome fantasia ou inscrição', '01.03');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (22, 1, 'Excluir Declaração', 'Lista as declarações para excluir a escolhida', '01.04');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (19, 1, 'Exportar Declarações', 'Lista as declarações para exportá-las a uma planilha', '01.05');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (14, 1, 'Imprimir Declaração', 'Lista as declarações para imprimir a escolhida', '01.06');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (40, 1, 'Painel', 'As declarações em gráficos que abrem a lista', '01.07');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (46, 1, 'Declarações Excluídas', 'Lista as declarações excluídas para restaurar a escolhida', '01.08');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (30, 1, 'Sistema', 'Informações do programa e saída', '02');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (31, 1, 'Sobre o TAVU', 'Versão do programa', '02.01');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (15, 1, 'Sair', 'Fecha o programa', '02.02');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (42, 1, 'Manutenção', 'Manutenção dos dados', '03');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (43, 1, 'Carregar Cadastro da Receita Federal…', 'Carrega o cadastro CNPJ publicado pela Receita Federal, os estabelecimentos do município', '03.01');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (44, 1, 'Conferência com a Receita Federal', 'Compara as declarações com o cadastro da Receita Federal carregado', '03.02');
INSERT INTO tb_menu (CD_MENU, CD_MODULO, NM_MENU, DS_MENU, NV_MENU) VALUES (45, 1, 'Histórico de Importações', 'Lista os bancos de dados importados na instalação e na restauração', '03.03');

/* Screens: CD_TELA repeats the menu code. NM_TELA is the class name without its leading T. */
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (11, 11, 1, 'dfmCnsTAVU');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (17, 17, 1, 'dfmCnsTAVU');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (20, 20, 1, 'dfmCnsTAVU');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (22, 22, 1, 'dfmCnsTAVU');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (19, 19, 1, 'dfmCnsTAVU');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (14, 14, 1, 'dfmCnsTAVU');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (40, 40, 1, 'dfmPainel');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (31, 31, 1, 'dfmSobre');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (15, 15, 1, '<FECHAR>');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (43, 43, 1, 'dfmCarregarReceita');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (44, 44, 1, 'dfmCnsReceita');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (46, 46, 1, 'dfmCnsExcluidas');
INSERT INTO TB_TELA (CD_TELA, CD_MENU, CD_MODULO, NM_TELA) VALUES (45, 45, 1, 'dfmCnsImportacoes');

/* Rights: one functionality granting insert, edit and delete covers every screen of the module;
   the administrator profile holds it. */
INSERT INTO tb_funcionalidade (CD_FUNCIONALIDADE, NM_FUNCIONALIDADE, TP_INSERT, TP_EDICAO, TP_EXCLUSAO) VALUES (1, 'Manutenção de Declarações', 'S', 'S', 'S');
INSERT INTO tb_funcionalidade_tela (CD_FUNCIONALIDADE, CD_TELA, CD_MENU, CD_MODULO) SELECT 1, T.CD_TELA, T.CD_MENU, T.CD_MODULO FROM TB_TELA T WHERE T.CD_MODULO = 1;
INSERT INTO tb_perfil_funcionalidade (CD_PERFIL, CD_FUNCIONALIDADE) VALUES (1, 1);

/* Field descriptions of the declaration and its owners, taken from the column descriptions:
   mandatory = NOT NULL, except the keys drawn from generators at save time. */
INSERT INTO TB_TABELA (CD_TABELA, NM_TABELA) VALUES (1, 'TB_EMPRESA');
INSERT INTO TB_TABELA (CD_TABELA, NM_TABELA) VALUES (2, 'TB_PROPRIETARIO');
INSERT INTO TB_CAMPOS (CD_TABELA, NM_CAMPO, DS_CAMPO, OB_CAMPO, TP_CAMPO, ME_CAMPO)
SELECT T.CD_TABELA,
       TRIM(RF.RDB$FIELD_NAME),
       CAST(RF.RDB$DESCRIPTION AS VARCHAR(80)),
       CASE WHEN RF.RDB$NULL_FLAG = 1 AND TRIM(RF.RDB$FIELD_NAME) NOT IN ('ID_EMPRESA', 'ID_PROPRIETARIO') THEN 'S' ELSE 'N' END,
       CASE WHEN F.RDB$FIELD_TYPE IN (12, 35) THEN 'D'
            WHEN F.RDB$FIELD_TYPE IN (7, 8, 16) AND F.RDB$FIELD_SCALE < 0 THEN 'R'
            WHEN F.RDB$FIELD_TYPE IN (7, 8, 16) THEN 'I'
            ELSE 'T' END,
       CASE WHEN F.RDB$FIELD_TYPE IN (7, 8, 16) AND F.RDB$FIELD_SCALE = -2 THEN '#,##0.00' END
  FROM TB_TABELA T
  JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = T.NM_TABELA
  JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
 ORDER BY T.CD_TABELA, RF.RDB$FIELD_POSITION;
