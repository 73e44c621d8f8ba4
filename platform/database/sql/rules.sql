-- Rules of QUARN.PKG_ERRO.MENSAGEM_ERRO. The first rule by ORDEM whose pattern
-- (SQL LIKE, compared in upper case) matches the raised text gives the message;
-- a text no rule matches comes back unchanged, so the module's own Portuguese
-- messages pass through. Patterns cover the PostgreSQL and SQLite texts and the
-- Oracle codes a host may still raise.
INSERT INTO QUARN.REGRA_MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES
 (10, '%DUPLICATE KEY VALUE VIOLATES UNIQUE CONSTRAINT%', 'Registro já cadastrado: já existe um registro com estes dados.'),
 (11, '%UNIQUE CONSTRAINT FAILED%', 'Registro já cadastrado: já existe um registro com estes dados.'),
 (12, '%ORA-00001%', 'Registro já cadastrado: já existe um registro com estes dados.'),
 (20, '%UPDATE OR DELETE ON TABLE%VIOLATES FOREIGN KEY CONSTRAINT%', 'O registro não pode ser excluído ou alterado: existem outros registros que dependem dele.'),
 (21, '%ORA-02292%', 'O registro não pode ser excluído ou alterado: existem outros registros que dependem dele.'),
 (22, '%VIOLATES FOREIGN KEY CONSTRAINT%', 'Registro relacionado não encontrado: verifique os códigos informados.'),
 (23, '%FOREIGN KEY CONSTRAINT FAILED%', 'Registro relacionado não encontrado ou com dependentes: verifique os códigos informados.'),
 (24, '%ORA-02291%', 'Registro relacionado não encontrado: verifique os códigos informados.'),
 (30, '%COULD NOT OBTAIN LOCK%', 'Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.'),
 (31, '%LOCK TIMEOUT%', 'Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.'),
 (32, '%DEADLOCK DETECTED%', 'Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.'),
 (33, '%DATABASE IS LOCKED%', 'Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.'),
 (34, '%DATABASE TABLE IS LOCKED%', 'Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.'),
 (35, '%ORA-00054%', 'Registro em uso por outro usuário. Aguarde alguns instantes e tente novamente.'),
 (40, '%SERVER CLOSED THE CONNECTION UNEXPECTEDLY%', 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
 (41, '%TERMINATING CONNECTION%', 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
 (42, '%NO CONNECTION TO THE SERVER%', 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
 (43, '%CONNECTION TO SERVER%FAILED%', 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
 (44, '%ORA-03113%', 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
 (45, '%ORA-03114%', 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.'),
 (50, '%VIOLATES NOT-NULL CONSTRAINT%', 'Campo obrigatório não informado.'),
 (51, '%NOT NULL CONSTRAINT FAILED%', 'Campo obrigatório não informado.'),
 (52, '%ORA-01400%', 'Campo obrigatório não informado.'),
 (60, '%VIOLATES CHECK CONSTRAINT%', 'Valor inválido para o campo.'),
 (61, '%CHECK CONSTRAINT FAILED%', 'Valor inválido para o campo.'),
 (70, '%VALUE TOO LONG FOR TYPE%', 'Texto maior que o tamanho permitido para o campo.'),
 (71, '%ORA-12899%', 'Texto maior que o tamanho permitido para o campo.');
