-- The block history's seal: its rows and the block records are never changed away, and each history
-- row carries the SHA-256 of its columns and of its label's previous row (HistoryDigest.h gives the
-- encoding; qc-plant check walks the chains). Created after a bulk load, whose rows come sealed.

-- One field of the seal: null as '~;', else its UTF-8 byte count, ':', its bytes, ';'.
CREATE FUNCTION quarn_pcp.hist_bloqueio_campo(v text) RETURNS bytea LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN v IS NULL THEN '\x7e3b'::bytea
              ELSE convert_to(octet_length(convert_to(v, 'UTF8'))::text || ':', 'UTF8') || convert_to(v, 'UTF8')
                   || '\x3b'::bytea END
$$;

CREATE FUNCTION quarn_pcp.hist_bloqueio_selo(id_hist bigint, id_lote bigint, id_setor bigint, id_motivo bigint,
                                             bloqueado smallint, data_operacao timestamp, usuario text,
                                             id_bloqueio bigint, documento text, observacao text, anterior text)
  RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT encode(sha256(quarn_pcp.hist_bloqueio_campo(id_hist::text) || quarn_pcp.hist_bloqueio_campo(id_lote::text)
                       || quarn_pcp.hist_bloqueio_campo(id_setor::text) || quarn_pcp.hist_bloqueio_campo(id_motivo::text)
                       || quarn_pcp.hist_bloqueio_campo(bloqueado::text)
                       || quarn_pcp.hist_bloqueio_campo(to_char(data_operacao, 'YYYY-MM-DD HH24:MI:SS'))
                       || quarn_pcp.hist_bloqueio_campo(usuario) || quarn_pcp.hist_bloqueio_campo(id_bloqueio::text)
                       || quarn_pcp.hist_bloqueio_campo(documento) || quarn_pcp.hist_bloqueio_campo(observacao)
                       || quarn_pcp.hist_bloqueio_campo(anterior)), 'hex')
$$;

-- Chains a new row to its label's latest one, under the label's lock (the module's writes hold it
-- already), so two writers never fork a chain. A row that would sort before the latest one (dated
-- back, or stamped before waiting for another writer's lock) is refused as a conflict: the module
-- runs its unit again with a new stamp.
CREATE FUNCTION quarn_pcp.trg_hist_bloqueio_selo() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  ultimo record;
  tem_anterior boolean;
BEGIN
  -- One statement for the lock and the latest row: it runs for every row a write inserts.
  SELECT l.numero_caixa, u.data_operacao, u.id_hist_bloqueio_lote_entrada, u.hash_sha256 INTO ultimo
    FROM quarn_pcp.lote_entrada l
    LEFT JOIN LATERAL (SELECT h.data_operacao, h.id_hist_bloqueio_lote_entrada, h.hash_sha256
                         FROM quarn_pcp.hist_bloqueio_lote_entrada h
                        WHERE h.id_lote_entrada = l.id_lote_entrada
                        ORDER BY h.data_operacao DESC, h.id_hist_bloqueio_lote_entrada DESC LIMIT 1) u ON true
   WHERE l.id_lote_entrada = NEW.id_lote_entrada
     FOR NO KEY UPDATE OF l;
  tem_anterior := ultimo.id_hist_bloqueio_lote_entrada IS NOT NULL;
  IF tem_anterior AND (ultimo.data_operacao, ultimo.id_hist_bloqueio_lote_entrada)
                      > (NEW.data_operacao, NEW.id_hist_bloqueio_lote_entrada) THEN
    RAISE EXCEPTION '%', format('Etiqueta %s: o histórico de bloqueio já tem lançamento posterior a %s. Tente novamente.',
                                ultimo.numero_caixa, to_char(NEW.data_operacao, 'DD/MM/YYYY HH24:MI:SS'))
      USING ERRCODE = 'serialization_failure';
  END IF;
  NEW.hash_sha256 := quarn_pcp.hist_bloqueio_selo(NEW.id_hist_bloqueio_lote_entrada, NEW.id_lote_entrada,
                       NEW.id_setor_industria, NEW.id_motivo_bloqueio, NEW.bloqueado, NEW.data_operacao, NEW.usuario,
                       NEW.id_bloqueio_lote_entrada, NEW.numero_documento, NEW.observacao_parecer,
                       CASE WHEN tem_anterior THEN ultimo.hash_sha256 END);
  RETURN NEW;
END $$;

CREATE FUNCTION quarn_pcp.trg_historico_imutavel() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION '%', 'O histórico de bloqueio não pode ser alterado nem excluído.'
    USING ERRCODE = 'insufficient_privilege';
END $$;

CREATE TRIGGER trg_hist_bloqueio_selo BEFORE INSERT ON quarn_pcp.hist_bloqueio_lote_entrada
  FOR EACH ROW EXECUTE FUNCTION quarn_pcp.trg_hist_bloqueio_selo();
CREATE TRIGGER trg_hist_bloqueio_imutavel BEFORE UPDATE OR DELETE ON quarn_pcp.hist_bloqueio_lote_entrada
  FOR EACH ROW EXECUTE FUNCTION quarn_pcp.trg_historico_imutavel();
CREATE TRIGGER trg_hist_bloqueio_truncate BEFORE TRUNCATE ON quarn_pcp.hist_bloqueio_lote_entrada
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_historico_imutavel();
-- Records are stamped by their release, never removed.
CREATE TRIGGER trg_bloqueio_imutavel BEFORE DELETE ON quarn_pcp.bloqueio_lote_entrada
  FOR EACH ROW EXECUTE FUNCTION quarn_pcp.trg_historico_imutavel();
CREATE TRIGGER trg_bloqueio_truncate BEFORE TRUNCATE ON quarn_pcp.bloqueio_lote_entrada
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_historico_imutavel();
