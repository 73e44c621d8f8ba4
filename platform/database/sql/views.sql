-- Views on both backends (rendered like tables.sql).

CREATE VIEW QUARN_MAT.V_ALMOXARIFADO AS
SELECT A.CODIGO_ALMOXARIFADO, A.NOME, A.CODIGO_EMPRESA
  FROM QUARN_MAT.ALMOXARIFADO A;

-- Companies the connected database user may see: a grant to the user or to '*'.
CREATE VIEW QUARN.EMPRESAS_PERMITIDAS AS
SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
  FROM QUARN_FIS.EMPRESA E
 WHERE EXISTS (SELECT 1 FROM QUARN.USUARIO_EMPRESA U
                WHERE U.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                  AND (U.USUARIO = USER OR U.USUARIO = '*'));

-- A label's current block entry: its latest history row by DATA_OPERACAO, the
-- greater id winning a tie, i.e. the row no later row of the same label follows.
-- The correlated probe walks the index IX_HBLE_LOTE_DATA from the row on, so reading
-- one label never scans its history. Written as NOT EXISTS rather than "id = (latest
-- id)", as the planners estimate an anti-join by the history's statistics; the
-- equality got a fixed guess of a handful of rows, which led PostgreSQL to join
-- whole histories by nested loops when a search asked for its first rows only.
-- The descriptions are scalar sub-selects, not joins: a view over one table is merged
-- into the label search on SQLite too, so a search probes the history per label
-- instead of building the view for every label first.
CREATE VIEW QUARN_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA AS
SELECT H.ID_LOTE_ENTRADA, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA, H.ID_BLOQUEIO_LOTE_ENTRADA, H.BLOQUEADO,
       H.DATA_OPERACAO, H.USUARIO, H.ID_SETOR_INDUSTRIA,
       (SELECT S.DESCRICAO FROM QUARN_PCP.SETOR_INDUSTRIA S
         WHERE S.ID_SETOR_INDUSTRIA = H.ID_SETOR_INDUSTRIA) DESCRICAO_SETOR_INDUSTRIA,
       H.ID_MOTIVO_BLOQUEIO,
       (SELECT M.DESCRICAO FROM QUARN_PCP.MOTIVO_BLOQUEIO M
         WHERE M.ID_MOTIVO_BLOQUEIO = H.ID_MOTIVO_BLOQUEIO) DESCRICAO_MOTIVO_BLOQUEIO,
       H.NUMERO_DOCUMENTO, H.OBSERVACAO_PARECER
  FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H
 WHERE NOT EXISTS (SELECT 1 FROM QUARN_PCP.HIST_BLOQUEIO_LOTE_ENTRADA L
                    WHERE L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
                      AND (L.DATA_OPERACAO, L.ID_HIST_BLOQUEIO_LOTE_ENTRADA) >
                          (H.DATA_OPERACAO, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA));
