-- Release rights on every path that undoes a block: a label's flag going from blocked to free,
-- a release row of its history, a record's release stamp; and the rights table itself, edited
-- only by a grantor. Created after a bulk load (the plant's own history needs no check).
CREATE TRIGGER trg_lote_entrada_desbloqueio AFTER UPDATE ON quarn_pcp.lote_entrada
  REFERENCING OLD TABLE AS antes NEW TABLE AS depois
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_lote_entrada_desbloqueio();
CREATE TRIGGER trg_hist_bloqueio_desbloqueio AFTER INSERT ON quarn_pcp.hist_bloqueio_lote_entrada
  REFERENCING NEW TABLE AS novos
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_hist_bloqueio_desbloqueio();
CREATE TRIGGER trg_bloqueio_desbloqueio AFTER UPDATE OF data_desbloqueio, usuario_desbloqueio
  ON quarn_pcp.bloqueio_lote_entrada
  FOR EACH ROW WHEN (NEW.data_desbloqueio IS NOT NULL OR NEW.usuario_desbloqueio IS NOT NULL)
  EXECUTE FUNCTION quarn_pcp.trg_bloqueio_desbloqueio();
CREATE TRIGGER trg_permissao_desbloqueio BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE
  ON quarn_pcp.permissao_desbloqueio
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_permissao_desbloqueio();
