-- Holds on an origin (QUARN_PCP.BLOQUEIO_ORIGEM): while the record holding a slaughter lot, a
-- reception or a production order is open, every box that the recall of that origin lists and that
-- comes into being later is born blocked under the record, in the transaction that creates or links
-- it: its flag and one history row with the record's sector, reason, document and observation,
-- stamped with the session's user and clock as the module stamps its own. Releasing the record ends
-- the hold. A box already blocked, shipped or cancelled is left as it is.
--
-- Reach follows the recall (quality/recall/core/RecallSql.cpp): a lot reaches the quarters of its
-- carcasses and, when it had carcasses weighed, the offal of its company's orders scheduled at its
-- date; a reception, the boxes of its items and those traced to it; an order, its boxes. Whatever
-- of that a deboning weighed reaches the boxes of the deboning order, but for those quartered under
-- it. Only boxes of the hold's company are held.
--
-- The holds in force are kept apart (BLOQUEIO_ORIGEM_VIGENTE, written by triggers on the holds and
-- on their records' release), so that with none in force each trigger costs one probe of an empty
-- table per statement (statement triggers with transition tables), or nothing (the row trigger
-- fires only when a linking column changes), however many holds were released before.

CREATE TABLE quarn_pcp.bloqueio_origem_vigente (
  id_bloqueio_origem bigint PRIMARY KEY,
  id_bloqueio_lote_entrada bigint NOT NULL
);
INSERT INTO quarn_pcp.bloqueio_origem_vigente (id_bloqueio_origem, id_bloqueio_lote_entrada)
SELECT h.id_bloqueio_origem, h.id_bloqueio_lote_entrada
  FROM quarn_pcp.bloqueio_origem h
  JOIN quarn_pcp.bloqueio_lote_entrada b ON b.id_bloqueio_lote_entrada = h.id_bloqueio_lote_entrada
 WHERE b.data_desbloqueio IS NULL;
GRANT SELECT, INSERT, UPDATE, DELETE ON quarn_pcp.bloqueio_origem_vigente TO quarn_user;

CREATE FUNCTION quarn_pcp.trg_bloqueio_origem_vigente() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    DELETE FROM quarn_pcp.bloqueio_origem_vigente WHERE id_bloqueio_origem = OLD.id_bloqueio_origem;
  END IF;
  IF TG_OP <> 'DELETE' THEN
    INSERT INTO quarn_pcp.bloqueio_origem_vigente (id_bloqueio_origem, id_bloqueio_lote_entrada)
    SELECT NEW.id_bloqueio_origem, NEW.id_bloqueio_lote_entrada
     WHERE EXISTS (SELECT 1 FROM quarn_pcp.bloqueio_lote_entrada b
                    WHERE b.id_bloqueio_lote_entrada = NEW.id_bloqueio_lote_entrada AND b.data_desbloqueio IS NULL);
  END IF;
  RETURN NULL;
END $$;

-- A record's release ends its holds; a record opened again (by hand) brings them back.
CREATE FUNCTION quarn_pcp.trg_bloqueio_origem_registro() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM quarn_pcp.bloqueio_origem_vigente WHERE id_bloqueio_lote_entrada = NEW.id_bloqueio_lote_entrada;
  INSERT INTO quarn_pcp.bloqueio_origem_vigente (id_bloqueio_origem, id_bloqueio_lote_entrada)
  SELECT h.id_bloqueio_origem, h.id_bloqueio_lote_entrada FROM quarn_pcp.bloqueio_origem h
   WHERE h.id_bloqueio_lote_entrada = NEW.id_bloqueio_lote_entrada AND NEW.data_desbloqueio IS NULL;
  RETURN NULL;
END $$;

CREATE TRIGGER trg_bloqueio_origem_vigente AFTER INSERT OR UPDATE OR DELETE ON quarn_pcp.bloqueio_origem
  FOR EACH ROW EXECUTE FUNCTION quarn_pcp.trg_bloqueio_origem_vigente();
CREATE TRIGGER trg_bloqueio_origem_registro AFTER UPDATE OF data_desbloqueio ON quarn_pcp.bloqueio_lote_entrada
  FOR EACH ROW WHEN (NEW.data_desbloqueio IS DISTINCT FROM OLD.data_desbloqueio)
  EXECUTE FUNCTION quarn_pcp.trg_bloqueio_origem_registro();

-- The boxes each hold reaches by itself, whatever its record's state and the box's company.
CREATE VIEW quarn_pcp.v_bloqueio_origem_direto AS
SELECT y.id_lote_entrada, h.id_bloqueio_origem, h.id_bloqueio_lote_entrada, h.codigo_empresa
  FROM quarn_pcp.lote_entrada y
  JOIN quarn_pcp.bloqueio_origem h
    ON (h.tipo_origem = 'O' AND h.id_tabela_pcp = y.id_tabela_pcp)
    OR (h.tipo_origem = 'R' AND h.id_recepcao_produto = y.id_recepcao_origem)
    OR (h.tipo_origem = 'R' AND h.id_recepcao_produto =
          (SELECT ir.id_recepcao_produto FROM quarn_ven.item_recepcao_produto ir
            WHERE ir.id_item_recepcao_produto = y.id_item_recepcao_produto))
    OR (h.tipo_origem = 'L' AND EXISTS (
          SELECT 1 FROM quarn_pcp.quarteio q
            JOIN quarn_pec.registro_abate ra ON ra.id_registro_abate = q.id_registro_abate
           WHERE q.id_lote_entrada = y.id_lote_entrada AND ra.id_lote_abate = h.id_lote_abate))
    OR (h.tipo_origem = 'L' AND EXISTS (
          SELECT 1 FROM quarn_ven.produto pr, quarn_pcp.tabela_pcp tp, quarn_pec.lote_abate la
           WHERE pr.sequencial_produto = y.sequencial_produto AND pr.tipo_classificacao = 'MIU'
             AND tp.id_tabela_pcp = y.id_tabela_pcp AND la.id_lote_abate = h.id_lote_abate
             AND tp.data_programacao = la.data AND tp.codigo_empresa = h.codigo_empresa
             AND EXISTS (SELECT 1 FROM quarn_pec.carcaca_pesagem cp WHERE cp.id_lote_abate = la.id_lote_abate)));

-- The boxes each hold in force holds: of its company, reached by itself or through a deboning.
CREATE VIEW quarn_pcp.v_bloqueio_origem_caixa AS
SELECT x.id_lote_entrada, h.id_bloqueio_origem, h.id_bloqueio_lote_entrada
  FROM quarn_pcp.lote_entrada x
  JOIN quarn_mat.almoxarifado a ON a.codigo_almoxarifado = x.codigo_almoxarifado
  JOIN quarn_pcp.bloqueio_origem h ON h.codigo_empresa = a.codigo_empresa
  JOIN quarn_pcp.bloqueio_origem_vigente v ON v.id_bloqueio_origem = h.id_bloqueio_origem
 WHERE (EXISTS (SELECT 1 FROM quarn_pcp.v_bloqueio_origem_direto d
                 WHERE d.id_lote_entrada = x.id_lote_entrada AND d.id_bloqueio_origem = h.id_bloqueio_origem)
        OR (EXISTS (SELECT 1 FROM quarn_pcp.tabela_pcp tp
                      JOIN quarn_pec.pesagem_desossa pd ON pd.id_ordem_producao = tp.id_ordem_producao
                      JOIN quarn_pcp.v_bloqueio_origem_direto d
                        ON d.id_lote_entrada = pd.id_lote_entrada AND d.id_bloqueio_origem = h.id_bloqueio_origem
                     WHERE tp.id_tabela_pcp = x.id_tabela_pcp)
            AND NOT EXISTS (SELECT 1 FROM quarn_pcp.quarteio qd
                             WHERE qd.id_lote_entrada = x.id_lote_entrada AND qd.id_tabela_pcp = x.id_tabela_pcp)));

GRANT SELECT ON quarn_pcp.v_bloqueio_origem_direto, quarn_pcp.v_bloqueio_origem_caixa TO quarn_user;

-- The functions below run only while a hold is in force. Planning the reach views takes longer
-- than running them for a few boxes, so each keeps one generic plan per session.

-- The listed boxes that a hold in force holds, each with the holding record.
CREATE FUNCTION quarn_pcp.caixas_retidas(p_caixas bigint[])
  RETURNS TABLE (id_lote_entrada bigint, id_bloqueio_lote_entrada bigint)
  LANGUAGE plpgsql STABLE SET plan_cache_mode = force_generic_plan AS $$
BEGIN
  RETURN QUERY SELECT v.id_lote_entrada, v.id_bloqueio_lote_entrada FROM quarn_pcp.v_bloqueio_origem_caixa v
                WHERE v.id_lote_entrada = ANY (p_caixas);
END $$;

-- Blocks each listed box that is in stock and free under the record paired with it (the oldest
-- record when a box comes twice); returns how many it blocked.
CREATE FUNCTION quarn_pcp.bloquear_caixas_origem(p_caixas bigint[], p_bloqueios bigint[])
  RETURNS integer LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  n integer;
BEGIN
  WITH alvo AS (
         SELECT u.caixa, min(u.bloqueio) bloqueio FROM unnest(p_caixas, p_bloqueios) u(caixa, bloqueio)
          GROUP BY u.caixa),
       marcadas AS (
         UPDATE quarn_pcp.lote_entrada l SET bloqueado = 1
           FROM alvo
          WHERE l.id_lote_entrada = alvo.caixa
            AND coalesce(l.bloqueado, 0) = 0 AND l.expedido = 0 AND l.cancelado = 0
         RETURNING l.id_lote_entrada, alvo.bloqueio)
  INSERT INTO quarn_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada,
         id_setor_industria, id_motivo_bloqueio, bloqueado, data_operacao, usuario, id_bloqueio_lote_entrada,
         numero_documento, observacao_parecer)
  SELECT nextval('quarn_pcp.sq_hist_bloqueio_lote_entrada'), m.id_lote_entrada, b.id_setor_industria,
         b.id_motivo_bloqueio, 1, date_trunc('second', statement_timestamp()::timestamp), upper(session_user),
         b.id_bloqueio_lote_entrada, b.numero_documento, b.observacao
    FROM (SELECT * FROM marcadas ORDER BY id_lote_entrada) m
    JOIN quarn_pcp.bloqueio_lote_entrada b ON b.id_bloqueio_lote_entrada = m.bloqueio;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $$;

-- Blocks each listed box that a hold in force holds.
CREATE FUNCTION quarn_pcp.bloquear_por_origem(p_caixas bigint[]) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  caixas bigint[];
  bloqueios bigint[];
BEGIN
  SELECT array_agg(r.id_lote_entrada), array_agg(r.id_bloqueio_lote_entrada) INTO caixas, bloqueios
    FROM quarn_pcp.caixas_retidas(p_caixas) r;
  IF caixas IS NULL THEN
    RETURN 0;
  END IF;
  RETURN quarn_pcp.bloquear_caixas_origem(caixas, bloqueios);
END $$;

-- The boxes of the deboning orders that weighed any of the listed boxes.
CREATE FUNCTION quarn_pcp.caixas_da_desossa(p_pesadas bigint[]) RETURNS bigint[] LANGUAGE sql STABLE AS $$
  SELECT coalesce(array_agg(DISTINCT ld.id_lote_entrada), '{}')
    FROM quarn_pec.pesagem_desossa pd
    JOIN quarn_pcp.tabela_pcp tp ON tp.id_ordem_producao = pd.id_ordem_producao
    JOIN quarn_pcp.lote_entrada ld ON ld.id_tabela_pcp = tp.id_tabela_pcp
   WHERE pd.id_lote_entrada = ANY (p_pesadas)
$$;

CREATE FUNCTION quarn_pcp.trg_lote_entrada_origem_nova() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM quarn_pcp.bloqueio_origem_vigente) THEN
    PERFORM quarn_pcp.bloquear_por_origem(ARRAY(SELECT n.id_lote_entrada FROM novas n));
  END IF;
  RETURN NULL;
END $$;

-- A box linked to another order, reception item or origin reception; if it was deboned already,
-- its deboning's boxes follow it.
CREATE FUNCTION quarn_pcp.trg_lote_entrada_origem_vinculo() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM quarn_pcp.bloqueio_origem_vigente) THEN
    PERFORM quarn_pcp.bloquear_por_origem(
      NEW.id_lote_entrada || quarn_pcp.caixas_da_desossa(ARRAY[NEW.id_lote_entrada]));
  END IF;
  RETURN NULL;
END $$;

CREATE FUNCTION quarn_pcp.trg_quarteio_origem() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  quartos bigint[];
BEGIN
  IF EXISTS (SELECT 1 FROM quarn_pcp.bloqueio_origem_vigente) THEN
    quartos := ARRAY(SELECT n.id_lote_entrada FROM novos n);
    PERFORM quarn_pcp.bloquear_por_origem(quartos || quarn_pcp.caixas_da_desossa(quartos));
  END IF;
  RETURN NULL;
END $$;

-- Weighings of held boxes (each box with its deboning order): the boxes the deboning order made
-- before are held from now on. Read straight from the weighed box's holds rather than box by box
-- through the deboning's weighings.
CREATE FUNCTION quarn_pcp.bloquear_desossa_retida(p_pesadas bigint[], p_ordens bigint[])
  RETURNS integer LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  caixas bigint[];
  bloqueios bigint[];
BEGIN
  SELECT array_agg(ld.id_lote_entrada), array_agg(d.id_bloqueio_lote_entrada) INTO caixas, bloqueios
    FROM unnest(p_pesadas, p_ordens) n(id_lote_entrada, id_ordem_producao)
    JOIN quarn_pcp.v_bloqueio_origem_direto d ON d.id_lote_entrada = n.id_lote_entrada
    JOIN quarn_pcp.bloqueio_origem_vigente v ON v.id_bloqueio_origem = d.id_bloqueio_origem
    JOIN quarn_pcp.tabela_pcp tp ON tp.id_ordem_producao = n.id_ordem_producao
    JOIN quarn_pcp.lote_entrada ld ON ld.id_tabela_pcp = tp.id_tabela_pcp
    JOIN quarn_mat.almoxarifado a ON a.codigo_almoxarifado = ld.codigo_almoxarifado
   WHERE a.codigo_empresa = d.codigo_empresa
     AND NOT EXISTS (SELECT 1 FROM quarn_pcp.quarteio qd
                      WHERE qd.id_lote_entrada = ld.id_lote_entrada AND qd.id_tabela_pcp = ld.id_tabela_pcp);
  IF caixas IS NULL THEN
    RETURN 0;
  END IF;
  RETURN quarn_pcp.bloquear_caixas_origem(caixas, bloqueios);
END $$;

CREATE FUNCTION quarn_pcp.trg_pesagem_desossa_origem() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  pesadas bigint[];
  ordens bigint[];
BEGIN
  IF EXISTS (SELECT 1 FROM quarn_pcp.bloqueio_origem_vigente) THEN
    SELECT array_agg(n.id_lote_entrada ORDER BY n.id_pesagem_desossa),
           array_agg(n.id_ordem_producao ORDER BY n.id_pesagem_desossa) INTO pesadas, ordens
      FROM novas n
     WHERE n.id_ordem_producao IS NOT NULL;
    IF pesadas IS NOT NULL THEN
      PERFORM quarn_pcp.bloquear_desossa_retida(pesadas, ordens);
    END IF;
  END IF;
  RETURN NULL;
END $$;

-- A held box is freed only by the release of the record that holds it: by then the record is
-- closed, so any unblock row of a box a hold in force still holds is refused.
CREATE FUNCTION quarn_pcp.trg_hist_bloqueio_origem() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM quarn_pcp.bloqueio_origem_vigente) THEN
    RETURN NULL;
  END IF;
  SELECT l.numero_caixa, c.id_bloqueio_lote_entrada INTO r
    FROM quarn_pcp.caixas_retidas(ARRAY(SELECT n.id_lote_entrada FROM novos n WHERE n.bloqueado = 0)) c
    JOIN quarn_pcp.lote_entrada l ON l.id_lote_entrada = c.id_lote_entrada
   WHERE l.expedido = 0 AND l.cancelado = 0
   ORDER BY l.id_lote_entrada, c.id_bloqueio_lote_entrada
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION '%', format('Etiqueta %s pertence a uma origem bloqueada (bloqueio %s): libere o bloqueio para '
                                'desbloqueá-la.', r.numero_caixa, r.id_bloqueio_lote_entrada)
      USING ERRCODE = 'integrity_constraint_violation';
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER trg_lote_entrada_origem_nova AFTER INSERT ON quarn_pcp.lote_entrada
  REFERENCING NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_lote_entrada_origem_nova();
CREATE TRIGGER trg_lote_entrada_origem_vinculo
  AFTER UPDATE OF id_tabela_pcp, id_item_recepcao_produto, id_recepcao_origem ON quarn_pcp.lote_entrada
  FOR EACH ROW WHEN (NEW.id_tabela_pcp IS DISTINCT FROM OLD.id_tabela_pcp
                     OR NEW.id_item_recepcao_produto IS DISTINCT FROM OLD.id_item_recepcao_produto
                     OR NEW.id_recepcao_origem IS DISTINCT FROM OLD.id_recepcao_origem)
  EXECUTE FUNCTION quarn_pcp.trg_lote_entrada_origem_vinculo();
CREATE TRIGGER trg_quarteio_origem AFTER INSERT ON quarn_pcp.quarteio
  REFERENCING NEW TABLE AS novos
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_quarteio_origem();
CREATE TRIGGER trg_pesagem_desossa_origem AFTER INSERT ON quarn_pec.pesagem_desossa
  REFERENCING NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_pesagem_desossa_origem();
CREATE TRIGGER trg_hist_bloqueio_origem AFTER INSERT ON quarn_pcp.hist_bloqueio_lote_entrada
  REFERENCING NEW TABLE AS novos
  FOR EACH STATEMENT EXECUTE FUNCTION quarn_pcp.trg_hist_bloqueio_origem();
