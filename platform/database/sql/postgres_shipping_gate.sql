-- The shipping gate: a box whose flag is 1 does not leave, whichever program tries. Shipping or
-- allocating it to an order item (its own row), and naming it in a deboning weighing, a requisition
-- item or a transformation item, are refused; cancelling it and every other column stay free.
-- Created after a bulk load, like the other rules.

-- The refusal: the box's number and the record of its latest history row, or "sem documento"
-- when that row is no block under a record (a labels-page block).
CREATE FUNCTION quarn_pcp.recusa_saida_bloqueada(p_lote_entrada bigint, p_numero_caixa text)
  RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_bloqueio text;
BEGIN
  SELECT CASE WHEN h.bloqueado = 1 THEN h.id_bloqueio_lote_entrada::text END INTO v_bloqueio
    FROM quarn_pcp.hist_bloqueio_lote_entrada h
   WHERE h.id_lote_entrada = p_lote_entrada
   ORDER BY h.data_operacao DESC, h.id_hist_bloqueio_lote_entrada DESC
   LIMIT 1;
  RAISE EXCEPTION '%', format('Etiqueta %s bloqueada pelo Controle de Qualidade (bloqueio %s): operação não permitida.',
                              p_numero_caixa, coalesce(v_bloqueio, 'sem documento'))
    USING ERRCODE = 'check_violation';
END $$;

CREATE FUNCTION quarn_pcp.trg_lote_entrada_saida() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM quarn_pcp.recusa_saida_bloqueada(NEW.id_lote_entrada, NEW.numero_caixa);
  RETURN NEW;
END $$;

-- The item tables hold no flag: one probe of the box by its key. A statement naming several
-- blocked boxes is refused at the first row it reaches that names one.
CREATE FUNCTION quarn_pcp.trg_item_saida() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  v_numero_caixa text;
BEGIN
  SELECT l.numero_caixa INTO v_numero_caixa FROM quarn_pcp.lote_entrada l
   WHERE l.id_lote_entrada = NEW.id_lote_entrada AND l.bloqueado = 1;
  IF FOUND THEN
    PERFORM quarn_pcp.recusa_saida_bloqueada(NEW.id_lote_entrada, v_numero_caixa);
  END IF;
  RETURN NEW;
END $$;

-- Only the blocked case reaches PL/pgSQL: the WHEN is evaluated by the executor itself, and an
-- update that names neither column (the quality flag, a cancellation) does not fire at all. The
-- flag counts before and after, so one statement cannot unblock and ship.
CREATE TRIGGER trg_lote_entrada_saida BEFORE UPDATE OF expedido, id_item_pedido_lote ON quarn_pcp.lote_entrada
  FOR EACH ROW
  WHEN ((OLD.bloqueado = 1 OR NEW.bloqueado = 1)
        AND ((NEW.expedido = 1 AND OLD.expedido IS DISTINCT FROM 1)
             OR (NEW.id_item_pedido_lote IS NOT NULL AND NEW.id_item_pedido_lote IS DISTINCT FROM OLD.id_item_pedido_lote)))
  EXECUTE FUNCTION quarn_pcp.trg_lote_entrada_saida();

CREATE TRIGGER trg_pesagem_desossa_saida BEFORE INSERT ON quarn_pec.pesagem_desossa
  FOR EACH ROW EXECUTE FUNCTION quarn_pcp.trg_item_saida();
CREATE TRIGGER trg_pesagem_desossa_saida_troca BEFORE UPDATE OF id_lote_entrada ON quarn_pec.pesagem_desossa
  FOR EACH ROW WHEN (NEW.id_lote_entrada IS DISTINCT FROM OLD.id_lote_entrada)
  EXECUTE FUNCTION quarn_pcp.trg_item_saida();
CREATE TRIGGER trg_requisicao_item_saida BEFORE INSERT ON quarn_ven.requisicao_produto_item
  FOR EACH ROW EXECUTE FUNCTION quarn_pcp.trg_item_saida();
CREATE TRIGGER trg_requisicao_item_saida_troca BEFORE UPDATE OF id_lote_entrada ON quarn_ven.requisicao_produto_item
  FOR EACH ROW WHEN (NEW.id_lote_entrada IS DISTINCT FROM OLD.id_lote_entrada)
  EXECUTE FUNCTION quarn_pcp.trg_item_saida();
CREATE TRIGGER trg_transformacao_item_saida BEFORE INSERT ON quarn_mat.item_transformacao_loja
  FOR EACH ROW EXECUTE FUNCTION quarn_pcp.trg_item_saida();
CREATE TRIGGER trg_transformacao_item_saida_troca BEFORE UPDATE OF id_lote_entrada ON quarn_mat.item_transformacao_loja
  FOR EACH ROW WHEN (NEW.id_lote_entrada IS DISTINCT FROM OLD.id_lote_entrada)
  EXECUTE FUNCTION quarn_pcp.trg_item_saida();
