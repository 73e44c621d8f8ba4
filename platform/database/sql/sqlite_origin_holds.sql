-- Holds on an origin on SQLite, the rules of postgres_origin_holds.sql as row triggers (read the
-- reach there). Each write path first adds the history row of every box it holds, then sets the
-- flag of each of those boxes whose latest history row is now a block: one reach lookup per box.
-- While no hold is in force (BLOQUEIO_ORIGEM_VIGENTE empty) a trigger's WHEN stops it.

CREATE TABLE quarn_pcp__bloqueio_origem_vigente (
  ID_BLOQUEIO_ORIGEM INTEGER PRIMARY KEY,
  ID_BLOQUEIO_LOTE_ENTRADA INTEGER NOT NULL
);
INSERT INTO quarn_pcp__bloqueio_origem_vigente (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA)
SELECT H.ID_BLOQUEIO_ORIGEM, H.ID_BLOQUEIO_LOTE_ENTRADA
  FROM quarn_pcp__bloqueio_origem H
  JOIN quarn_pcp__bloqueio_lote_entrada B ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA
 WHERE B.DATA_DESBLOQUEIO IS NULL;

CREATE TRIGGER quarn_pcp__trg_bloqueio_origem_vigente_insert AFTER INSERT ON quarn_pcp__bloqueio_origem
BEGIN
  INSERT INTO quarn_pcp__bloqueio_origem_vigente (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA)
  SELECT NEW.ID_BLOQUEIO_ORIGEM, NEW.ID_BLOQUEIO_LOTE_ENTRADA
   WHERE EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_lote_entrada B
                  WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = NEW.ID_BLOQUEIO_LOTE_ENTRADA AND B.DATA_DESBLOQUEIO IS NULL);
END;
CREATE TRIGGER quarn_pcp__trg_bloqueio_origem_vigente_update AFTER UPDATE ON quarn_pcp__bloqueio_origem
BEGIN
  DELETE FROM quarn_pcp__bloqueio_origem_vigente WHERE ID_BLOQUEIO_ORIGEM = OLD.ID_BLOQUEIO_ORIGEM;
  INSERT INTO quarn_pcp__bloqueio_origem_vigente (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA)
  SELECT NEW.ID_BLOQUEIO_ORIGEM, NEW.ID_BLOQUEIO_LOTE_ENTRADA
   WHERE EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_lote_entrada B
                  WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = NEW.ID_BLOQUEIO_LOTE_ENTRADA AND B.DATA_DESBLOQUEIO IS NULL);
END;
CREATE TRIGGER quarn_pcp__trg_bloqueio_origem_vigente_delete AFTER DELETE ON quarn_pcp__bloqueio_origem
BEGIN
  DELETE FROM quarn_pcp__bloqueio_origem_vigente WHERE ID_BLOQUEIO_ORIGEM = OLD.ID_BLOQUEIO_ORIGEM;
END;
-- A record's release ends its holds; a record opened again (by hand) brings them back.
CREATE TRIGGER quarn_pcp__trg_bloqueio_origem_registro
  AFTER UPDATE OF DATA_DESBLOQUEIO ON quarn_pcp__bloqueio_lote_entrada
  WHEN NEW.DATA_DESBLOQUEIO IS NOT OLD.DATA_DESBLOQUEIO
BEGIN
  DELETE FROM quarn_pcp__bloqueio_origem_vigente WHERE ID_BLOQUEIO_LOTE_ENTRADA = NEW.ID_BLOQUEIO_LOTE_ENTRADA;
  INSERT INTO quarn_pcp__bloqueio_origem_vigente (ID_BLOQUEIO_ORIGEM, ID_BLOQUEIO_LOTE_ENTRADA)
  SELECT H.ID_BLOQUEIO_ORIGEM, H.ID_BLOQUEIO_LOTE_ENTRADA FROM quarn_pcp__bloqueio_origem H
   WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = NEW.ID_BLOQUEIO_LOTE_ENTRADA AND NEW.DATA_DESBLOQUEIO IS NULL;
END;

CREATE VIEW quarn_pcp__v_bloqueio_origem_direto AS
SELECT Y.ID_LOTE_ENTRADA, H.ID_BLOQUEIO_ORIGEM, H.ID_BLOQUEIO_LOTE_ENTRADA, H.CODIGO_EMPRESA
  FROM quarn_pcp__lote_entrada Y
  JOIN quarn_pcp__bloqueio_origem H
    ON (H.TIPO_ORIGEM = 'O' AND H.ID_TABELA_PCP = Y.ID_TABELA_PCP)
    OR (H.TIPO_ORIGEM = 'R' AND H.ID_RECEPCAO_PRODUTO = Y.ID_RECEPCAO_ORIGEM)
    OR (H.TIPO_ORIGEM = 'R' AND H.ID_RECEPCAO_PRODUTO =
          (SELECT IR.ID_RECEPCAO_PRODUTO FROM quarn_ven__item_recepcao_produto IR
            WHERE IR.ID_ITEM_RECEPCAO_PRODUTO = Y.ID_ITEM_RECEPCAO_PRODUTO))
    OR (H.TIPO_ORIGEM = 'L' AND EXISTS (
          SELECT 1 FROM quarn_pcp__quarteio Q
            JOIN quarn_pec__registro_abate RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
           WHERE Q.ID_LOTE_ENTRADA = Y.ID_LOTE_ENTRADA AND RA.ID_LOTE_ABATE = H.ID_LOTE_ABATE))
    OR (H.TIPO_ORIGEM = 'L' AND EXISTS (
          SELECT 1 FROM quarn_ven__produto PR, quarn_pcp__tabela_pcp TP, quarn_pec__lote_abate LA
           WHERE PR.SEQUENCIAL_PRODUTO = Y.SEQUENCIAL_PRODUTO AND PR.TIPO_CLASSIFICACAO = 'MIU'
             AND TP.ID_TABELA_PCP = Y.ID_TABELA_PCP AND LA.ID_LOTE_ABATE = H.ID_LOTE_ABATE
             AND TP.DATA_PROGRAMACAO = LA.DATA AND TP.CODIGO_EMPRESA = H.CODIGO_EMPRESA
             AND EXISTS (SELECT 1 FROM quarn_pec__carcaca_pesagem CP WHERE CP.ID_LOTE_ABATE = LA.ID_LOTE_ABATE)));

-- The CROSS JOIN keeps SQLite walking the few holds in force, not every hold ever made.
CREATE VIEW quarn_pcp__v_bloqueio_origem_caixa AS
SELECT X.ID_LOTE_ENTRADA, H.ID_BLOQUEIO_ORIGEM, H.ID_BLOQUEIO_LOTE_ENTRADA
  FROM quarn_pcp__lote_entrada X
  JOIN quarn_mat__almoxarifado A ON A.CODIGO_ALMOXARIFADO = X.CODIGO_ALMOXARIFADO
 CROSS JOIN quarn_pcp__bloqueio_origem_vigente V
  JOIN quarn_pcp__bloqueio_origem H
    ON H.ID_BLOQUEIO_ORIGEM = V.ID_BLOQUEIO_ORIGEM AND H.CODIGO_EMPRESA = A.CODIGO_EMPRESA
 WHERE (EXISTS (SELECT 1 FROM quarn_pcp__v_bloqueio_origem_direto D
                 WHERE D.ID_LOTE_ENTRADA = X.ID_LOTE_ENTRADA AND D.ID_BLOQUEIO_ORIGEM = H.ID_BLOQUEIO_ORIGEM)
        OR (EXISTS (SELECT 1 FROM quarn_pcp__tabela_pcp TP
                      JOIN quarn_pec__pesagem_desossa PD ON PD.ID_ORDEM_PRODUCAO = TP.ID_ORDEM_PRODUCAO
                      JOIN quarn_pcp__v_bloqueio_origem_direto D
                        ON D.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA AND D.ID_BLOQUEIO_ORIGEM = H.ID_BLOQUEIO_ORIGEM
                     WHERE TP.ID_TABELA_PCP = X.ID_TABELA_PCP)
            AND NOT EXISTS (SELECT 1 FROM quarn_pcp__quarteio QD
                             WHERE QD.ID_LOTE_ENTRADA = X.ID_LOTE_ENTRADA AND QD.ID_TABELA_PCP = X.ID_TABELA_PCP)));

-- The oldest open record holding a box is the one it is blocked under.
CREATE TRIGGER quarn_pcp__trg_lote_entrada_origem_nova AFTER INSERT ON quarn_pcp__lote_entrada
  WHEN COALESCE(NEW.BLOQUEADO, 0) = 0 AND NEW.EXPEDIDO = 0 AND NEW.CANCELADO = 0
   AND EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_origem_vigente)
BEGIN
  INSERT INTO quarn_pcp__hist_bloqueio_lote_entrada (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,
         ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,
         NUMERO_DOCUMENTO, OBSERVACAO_PARECER)
  SELECT qe_nextval('quarn_pcp__sq_hist_bloqueio_lote_entrada'), NEW.ID_LOTE_ENTRADA, B.ID_SETOR_INDUSTRIA,
         B.ID_MOTIVO_BLOQUEIO, 1, datetime('now','localtime'), qe_user(), B.ID_BLOQUEIO_LOTE_ENTRADA,
         B.NUMERO_DOCUMENTO, B.OBSERVACAO
    FROM quarn_pcp__bloqueio_lote_entrada B
   WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = (SELECT V.ID_BLOQUEIO_LOTE_ENTRADA FROM quarn_pcp__v_bloqueio_origem_caixa V
                                        WHERE V.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
                                        ORDER BY V.ID_BLOQUEIO_LOTE_ENTRADA LIMIT 1);
  UPDATE quarn_pcp__lote_entrada SET BLOQUEADO = 1
   WHERE ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
     AND EXISTS (SELECT 1 FROM quarn_pcp__hist_bloqueio_lote_entrada H
                  WHERE H.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA AND H.BLOQUEADO = 1);
END;

-- A box and, if it was deboned already, its deboning's boxes, held from now on: one body for the
-- paths that link a box to an origin. SQLite has no procedures; an INSERT into this empty view runs
-- its INSTEAD OF trigger with the box as NEW.
CREATE VIEW quarn_pcp__v_bloqueio_origem_vinculo AS SELECT CAST(NULL AS INTEGER) ID_LOTE_ENTRADA WHERE 0;
CREATE TRIGGER quarn_pcp__trg_bloqueio_origem_vinculo INSTEAD OF INSERT ON quarn_pcp__v_bloqueio_origem_vinculo
BEGIN
  INSERT INTO quarn_pcp__hist_bloqueio_lote_entrada (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,
         ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,
         NUMERO_DOCUMENTO, OBSERVACAO_PARECER)
  SELECT qe_nextval('quarn_pcp__sq_hist_bloqueio_lote_entrada'), C.ID_LOTE_ENTRADA, B.ID_SETOR_INDUSTRIA,
         B.ID_MOTIVO_BLOQUEIO, 1, datetime('now','localtime'), qe_user(), B.ID_BLOQUEIO_LOTE_ENTRADA,
         B.NUMERO_DOCUMENTO, B.OBSERVACAO
    FROM (SELECT L.ID_LOTE_ENTRADA,
                 (SELECT V.ID_BLOQUEIO_LOTE_ENTRADA FROM quarn_pcp__v_bloqueio_origem_caixa V
                   WHERE V.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA ORDER BY V.ID_BLOQUEIO_LOTE_ENTRADA LIMIT 1) BLOQUEIO
            FROM quarn_pcp__lote_entrada L
           WHERE (L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
                  OR L.ID_LOTE_ENTRADA IN (
                       SELECT LD.ID_LOTE_ENTRADA FROM quarn_pec__pesagem_desossa PD
                         JOIN quarn_pcp__tabela_pcp TP ON TP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
                         JOIN quarn_pcp__lote_entrada LD ON LD.ID_TABELA_PCP = TP.ID_TABELA_PCP
                        WHERE PD.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA))
             AND COALESCE(L.BLOQUEADO, 0) = 0 AND L.EXPEDIDO = 0 AND L.CANCELADO = 0) C
    JOIN quarn_pcp__bloqueio_lote_entrada B ON B.ID_BLOQUEIO_LOTE_ENTRADA = C.BLOQUEIO
   ORDER BY C.ID_LOTE_ENTRADA;
  UPDATE quarn_pcp__lote_entrada SET BLOQUEADO = 1
   WHERE COALESCE(BLOQUEADO, 0) = 0
     AND (ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
          OR ID_LOTE_ENTRADA IN (SELECT LD.ID_LOTE_ENTRADA FROM quarn_pec__pesagem_desossa PD
                                   JOIN quarn_pcp__tabela_pcp TP ON TP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
                                   JOIN quarn_pcp__lote_entrada LD ON LD.ID_TABELA_PCP = TP.ID_TABELA_PCP
                                  WHERE PD.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA))
     AND (SELECT H.BLOQUEADO FROM quarn_pcp__hist_bloqueio_lote_entrada H
           WHERE H.ID_LOTE_ENTRADA = quarn_pcp__lote_entrada.ID_LOTE_ENTRADA
           ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1) = 1;
END;

-- A box linked to another order, reception item or origin reception; if it was deboned already,
-- its deboning's boxes follow it.
CREATE TRIGGER quarn_pcp__trg_lote_entrada_origem_vinculo
  AFTER UPDATE OF ID_TABELA_PCP, ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_ORIGEM ON quarn_pcp__lote_entrada
  WHEN (NEW.ID_TABELA_PCP IS NOT OLD.ID_TABELA_PCP OR NEW.ID_ITEM_RECEPCAO_PRODUTO IS NOT OLD.ID_ITEM_RECEPCAO_PRODUTO
        OR NEW.ID_RECEPCAO_ORIGEM IS NOT OLD.ID_RECEPCAO_ORIGEM)
   AND EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_origem_vigente)
BEGIN
  INSERT INTO quarn_pcp__v_bloqueio_origem_vinculo (ID_LOTE_ENTRADA) VALUES (NEW.ID_LOTE_ENTRADA);
END;

-- A quarter cut from a carcass; if the box was deboned already, its deboning's boxes follow it.
CREATE TRIGGER quarn_pcp__trg_quarteio_origem AFTER INSERT ON quarn_pcp__quarteio
  WHEN EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_origem_vigente)
BEGIN
  INSERT INTO quarn_pcp__v_bloqueio_origem_vinculo (ID_LOTE_ENTRADA) VALUES (NEW.ID_LOTE_ENTRADA);
END;

-- A weighing of a held box: the boxes its deboning order made before it are held from now on, read
-- straight from the weighed box's holds.
CREATE TRIGGER quarn_pec__trg_pesagem_desossa_origem AFTER INSERT ON quarn_pec__pesagem_desossa
  WHEN NEW.ID_ORDEM_PRODUCAO IS NOT NULL
   AND EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_origem_vigente)
BEGIN
  INSERT INTO quarn_pcp__hist_bloqueio_lote_entrada (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA,
         ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO, DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA,
         NUMERO_DOCUMENTO, OBSERVACAO_PARECER)
  SELECT qe_nextval('quarn_pcp__sq_hist_bloqueio_lote_entrada'), C.ID_LOTE_ENTRADA, B.ID_SETOR_INDUSTRIA,
         B.ID_MOTIVO_BLOQUEIO, 1, datetime('now','localtime'), qe_user(), B.ID_BLOQUEIO_LOTE_ENTRADA,
         B.NUMERO_DOCUMENTO, B.OBSERVACAO
    FROM (SELECT LD.ID_LOTE_ENTRADA,
                 (SELECT D.ID_BLOQUEIO_LOTE_ENTRADA FROM quarn_pcp__bloqueio_origem_vigente V
                   CROSS JOIN quarn_pcp__v_bloqueio_origem_direto D
                   WHERE V.ID_BLOQUEIO_ORIGEM = D.ID_BLOQUEIO_ORIGEM AND D.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
                     AND D.CODIGO_EMPRESA = A.CODIGO_EMPRESA
                   ORDER BY D.ID_BLOQUEIO_LOTE_ENTRADA LIMIT 1) BLOQUEIO
            FROM quarn_pcp__tabela_pcp TP
            JOIN quarn_pcp__lote_entrada LD ON LD.ID_TABELA_PCP = TP.ID_TABELA_PCP
            JOIN quarn_mat__almoxarifado A ON A.CODIGO_ALMOXARIFADO = LD.CODIGO_ALMOXARIFADO
           WHERE TP.ID_ORDEM_PRODUCAO = NEW.ID_ORDEM_PRODUCAO
             AND COALESCE(LD.BLOQUEADO, 0) = 0 AND LD.EXPEDIDO = 0 AND LD.CANCELADO = 0
             AND NOT EXISTS (SELECT 1 FROM quarn_pcp__quarteio QD
                              WHERE QD.ID_LOTE_ENTRADA = LD.ID_LOTE_ENTRADA AND QD.ID_TABELA_PCP = LD.ID_TABELA_PCP)) C
    JOIN quarn_pcp__bloqueio_lote_entrada B ON B.ID_BLOQUEIO_LOTE_ENTRADA = C.BLOQUEIO
   ORDER BY C.ID_LOTE_ENTRADA;
  UPDATE quarn_pcp__lote_entrada SET BLOQUEADO = 1
   WHERE COALESCE(BLOQUEADO, 0) = 0
     AND ID_LOTE_ENTRADA IN (SELECT LD.ID_LOTE_ENTRADA FROM quarn_pcp__tabela_pcp TP
                               JOIN quarn_pcp__lote_entrada LD ON LD.ID_TABELA_PCP = TP.ID_TABELA_PCP
                              WHERE TP.ID_ORDEM_PRODUCAO = NEW.ID_ORDEM_PRODUCAO)
     AND (SELECT H.BLOQUEADO FROM quarn_pcp__hist_bloqueio_lote_entrada H
           WHERE H.ID_LOTE_ENTRADA = quarn_pcp__lote_entrada.ID_LOTE_ENTRADA
           ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1) = 1;
END;

-- A held box is freed only by the release of the record that holds it (closed by then).
CREATE TRIGGER quarn_pcp__trg_hist_bloqueio_origem AFTER INSERT ON quarn_pcp__hist_bloqueio_lote_entrada
  WHEN NEW.BLOQUEADO = 0
   AND EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_origem_vigente)
BEGIN
  SELECT quarn_pcp__pkg_bloqueio_origem__recusa_desbloqueio(L.NUMERO_CAIXA, V.ID_BLOQUEIO_LOTE_ENTRADA)
    FROM quarn_pcp__lote_entrada L
    JOIN quarn_pcp__v_bloqueio_origem_caixa V ON V.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
   WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA AND L.EXPEDIDO = 0 AND L.CANCELADO = 0
   ORDER BY V.ID_BLOQUEIO_LOTE_ENTRADA LIMIT 1;
END;
