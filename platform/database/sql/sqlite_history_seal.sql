-- The block history's seal on SQLite, the rules of postgres_history_seal.sql as row triggers: a row
-- comes in without a seal and in its label's order (SQLite has one writer at a time, so no lock is
-- needed), then gets its seal from quarn_pcp__hist_bloqueio_selo (SqliteServerObjects, the same C++
-- as qc-plant check); that one write is the only change a row ever takes. A REPLACE that would put a
-- new row in an old one's place is refused like the deletion it is.
CREATE TRIGGER quarn_pcp__trg_hist_bloqueio_entrada BEFORE INSERT ON quarn_pcp__hist_bloqueio_lote_entrada
BEGIN
  SELECT RAISE(ABORT, 'O histórico de bloqueio não pode ser alterado nem excluído.')
   WHERE NEW.HASH_SHA256 IS NOT NULL
      OR EXISTS (SELECT 1 FROM quarn_pcp__hist_bloqueio_lote_entrada
                  WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = NEW.ID_HIST_BLOQUEIO_LOTE_ENTRADA);
  SELECT quarn_pcp__hist_bloqueio_fora_de_ordem(
           (SELECT L.NUMERO_CAIXA FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA),
           NEW.DATA_OPERACAO)
   WHERE EXISTS (SELECT 1 FROM quarn_pcp__hist_bloqueio_lote_entrada U
                  WHERE U.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
                    AND (U.DATA_OPERACAO > NEW.DATA_OPERACAO
                         OR (U.DATA_OPERACAO = NEW.DATA_OPERACAO
                             AND U.ID_HIST_BLOQUEIO_LOTE_ENTRADA > NEW.ID_HIST_BLOQUEIO_LOTE_ENTRADA)));
END;
CREATE TRIGGER quarn_pcp__trg_hist_bloqueio_selo AFTER INSERT ON quarn_pcp__hist_bloqueio_lote_entrada
BEGIN
  UPDATE quarn_pcp__hist_bloqueio_lote_entrada
     SET HASH_SHA256 = quarn_pcp__hist_bloqueio_selo(NEW.ID_HIST_BLOQUEIO_LOTE_ENTRADA, NEW.ID_LOTE_ENTRADA,
           NEW.ID_SETOR_INDUSTRIA, NEW.ID_MOTIVO_BLOQUEIO, NEW.BLOQUEADO, NEW.DATA_OPERACAO, NEW.USUARIO,
           NEW.ID_BLOQUEIO_LOTE_ENTRADA, NEW.NUMERO_DOCUMENTO, NEW.OBSERVACAO_PARECER,
           (SELECT P.HASH_SHA256 FROM quarn_pcp__hist_bloqueio_lote_entrada P
             WHERE P.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA
               AND P.ID_HIST_BLOQUEIO_LOTE_ENTRADA <> NEW.ID_HIST_BLOQUEIO_LOTE_ENTRADA
             ORDER BY P.DATA_OPERACAO DESC, P.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1))
   WHERE ID_HIST_BLOQUEIO_LOTE_ENTRADA = NEW.ID_HIST_BLOQUEIO_LOTE_ENTRADA;
END;
CREATE TRIGGER quarn_pcp__trg_hist_bloqueio_alteracao BEFORE UPDATE ON quarn_pcp__hist_bloqueio_lote_entrada
  WHEN NOT (OLD.HASH_SHA256 IS NULL AND NEW.HASH_SHA256 IS NOT NULL
            AND NEW.ID_HIST_BLOQUEIO_LOTE_ENTRADA IS OLD.ID_HIST_BLOQUEIO_LOTE_ENTRADA
            AND NEW.ID_LOTE_ENTRADA IS OLD.ID_LOTE_ENTRADA AND NEW.ID_SETOR_INDUSTRIA IS OLD.ID_SETOR_INDUSTRIA
            AND NEW.ID_MOTIVO_BLOQUEIO IS OLD.ID_MOTIVO_BLOQUEIO AND NEW.BLOQUEADO IS OLD.BLOQUEADO
            AND NEW.DATA_OPERACAO IS OLD.DATA_OPERACAO AND NEW.USUARIO IS OLD.USUARIO
            AND NEW.ID_BLOQUEIO_LOTE_ENTRADA IS OLD.ID_BLOQUEIO_LOTE_ENTRADA
            AND NEW.NUMERO_DOCUMENTO IS OLD.NUMERO_DOCUMENTO AND NEW.OBSERVACAO_PARECER IS OLD.OBSERVACAO_PARECER)
BEGIN
  SELECT RAISE(ABORT, 'O histórico de bloqueio não pode ser alterado nem excluído.');
END;
CREATE TRIGGER quarn_pcp__trg_hist_bloqueio_exclusao BEFORE DELETE ON quarn_pcp__hist_bloqueio_lote_entrada
BEGIN
  SELECT RAISE(ABORT, 'O histórico de bloqueio não pode ser alterado nem excluído.');
END;
-- Records are stamped by their release, never removed.
CREATE TRIGGER quarn_pcp__trg_bloqueio_exclusao BEFORE DELETE ON quarn_pcp__bloqueio_lote_entrada
BEGIN
  SELECT RAISE(ABORT, 'O histórico de bloqueio não pode ser alterado nem excluído.');
END;
CREATE TRIGGER quarn_pcp__trg_bloqueio_substituicao BEFORE INSERT ON quarn_pcp__bloqueio_lote_entrada
  WHEN EXISTS (SELECT 1 FROM quarn_pcp__bloqueio_lote_entrada
                WHERE ID_BLOQUEIO_LOTE_ENTRADA = NEW.ID_BLOQUEIO_LOTE_ENTRADA)
BEGIN
  SELECT RAISE(ABORT, 'O histórico de bloqueio não pode ser alterado nem excluído.');
END;
