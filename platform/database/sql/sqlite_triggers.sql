-- Release rights on SQLite, the rules of the PostgreSQL triggers (postgres_triggers.sql) as row
-- triggers: the server functions they call come with the connection (SqliteServerObjects) and
-- know its user. While no reason has rights a trigger's WHEN stops it.
CREATE TRIGGER quarn_pcp__trg_lote_entrada_desbloqueio AFTER UPDATE OF BLOQUEADO ON quarn_pcp__lote_entrada
  WHEN OLD.BLOQUEADO = 1 AND COALESCE(NEW.BLOQUEADO, 0) = 0
   AND EXISTS (SELECT 1 FROM quarn_pcp__permissao_desbloqueio WHERE ID_MOTIVO_BLOQUEIO IS NOT NULL)
BEGIN
  SELECT quarn_pcp__pkg_permissao_desbloqueio__confere_desbloqueio(U.ID_MOTIVO_BLOQUEIO, U.ID_SETOR_INDUSTRIA)
    FROM (SELECT H.ID_MOTIVO_BLOQUEIO, H.ID_SETOR_INDUSTRIA FROM quarn_pcp__hist_bloqueio_lote_entrada H
           WHERE H.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA AND H.BLOQUEADO = 1
           ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1) U;
END;
CREATE TRIGGER quarn_pcp__trg_hist_bloqueio_desbloqueio AFTER INSERT ON quarn_pcp__hist_bloqueio_lote_entrada
  WHEN NEW.BLOQUEADO = 0
   AND EXISTS (SELECT 1 FROM quarn_pcp__permissao_desbloqueio WHERE ID_MOTIVO_BLOQUEIO IS NOT NULL)
BEGIN
  SELECT quarn_pcp__pkg_permissao_desbloqueio__confere_desbloqueio(U.ID_MOTIVO_BLOQUEIO, U.ID_SETOR_INDUSTRIA)
    FROM (SELECT H.ID_MOTIVO_BLOQUEIO, H.ID_SETOR_INDUSTRIA FROM quarn_pcp__hist_bloqueio_lote_entrada H
           WHERE H.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA AND H.BLOQUEADO = 1
           ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1) U;
END;
CREATE TRIGGER quarn_pcp__trg_bloqueio_desbloqueio
  AFTER UPDATE OF DATA_DESBLOQUEIO, USUARIO_DESBLOQUEIO ON quarn_pcp__bloqueio_lote_entrada
  WHEN (NEW.DATA_DESBLOQUEIO IS NOT NULL OR NEW.USUARIO_DESBLOQUEIO IS NOT NULL)
   AND EXISTS (SELECT 1 FROM quarn_pcp__permissao_desbloqueio WHERE ID_MOTIVO_BLOQUEIO IS NOT NULL)
BEGIN
  SELECT quarn_pcp__pkg_permissao_desbloqueio__confere_desbloqueio(U.ID_MOTIVO_BLOQUEIO, U.ID_SETOR_INDUSTRIA)
    FROM (SELECT H.ID_MOTIVO_BLOQUEIO, H.ID_SETOR_INDUSTRIA FROM quarn_pcp__hist_bloqueio_lote_entrada H
           WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = NEW.ID_BLOQUEIO_LOTE_ENTRADA AND H.BLOQUEADO = 1
          UNION
          SELECT OLD.ID_MOTIVO_BLOQUEIO, OLD.ID_SETOR_INDUSTRIA WHERE OLD.DATA_DESBLOQUEIO IS NULL
          ORDER BY 1, 2) U;
END;
CREATE TRIGGER quarn_pcp__trg_permissao_desbloqueio_insert BEFORE INSERT ON quarn_pcp__permissao_desbloqueio
BEGIN
  SELECT quarn_pcp__pkg_permissao_desbloqueio__confere_concessao();
END;
CREATE TRIGGER quarn_pcp__trg_permissao_desbloqueio_update BEFORE UPDATE ON quarn_pcp__permissao_desbloqueio
BEGIN
  SELECT quarn_pcp__pkg_permissao_desbloqueio__confere_concessao();
END;
CREATE TRIGGER quarn_pcp__trg_permissao_desbloqueio_delete BEFORE DELETE ON quarn_pcp__permissao_desbloqueio
BEGIN
  SELECT quarn_pcp__pkg_permissao_desbloqueio__confere_concessao();
END;
