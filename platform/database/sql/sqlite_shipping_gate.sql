-- The shipping gate on SQLite, the rules of postgres_shipping_gate.sql as row triggers. Each WHEN
-- lets only a blocked box through to quarn_pcp__recusa_saida_bloqueada (SqliteServerObjects), which
-- raises the refusal with the box's number and its block record; a statement naming several
-- blocked boxes is refused at the first row it reaches that names one.
CREATE TRIGGER quarn_pcp__trg_lote_entrada_saida BEFORE UPDATE OF EXPEDIDO, ID_ITEM_PEDIDO_LOTE ON quarn_pcp__lote_entrada
  WHEN (OLD.BLOQUEADO = 1 OR NEW.BLOQUEADO = 1)
   AND ((NEW.EXPEDIDO = 1 AND OLD.EXPEDIDO IS NOT 1)
        OR (NEW.ID_ITEM_PEDIDO_LOTE IS NOT NULL AND NEW.ID_ITEM_PEDIDO_LOTE IS NOT OLD.ID_ITEM_PEDIDO_LOTE))
BEGIN
  SELECT quarn_pcp__recusa_saida_bloqueada(NEW.ID_LOTE_ENTRADA, NEW.NUMERO_CAIXA);
END;
CREATE TRIGGER quarn_pec__trg_pesagem_desossa_saida BEFORE INSERT ON quarn_pec__pesagem_desossa
  WHEN (SELECT L.BLOQUEADO FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA) = 1
BEGIN
  SELECT quarn_pcp__recusa_saida_bloqueada(L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA)
    FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA;
END;
CREATE TRIGGER quarn_pec__trg_pesagem_desossa_saida_troca BEFORE UPDATE OF ID_LOTE_ENTRADA ON quarn_pec__pesagem_desossa
  WHEN NEW.ID_LOTE_ENTRADA IS NOT OLD.ID_LOTE_ENTRADA
   AND (SELECT L.BLOQUEADO FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA) = 1
BEGIN
  SELECT quarn_pcp__recusa_saida_bloqueada(L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA)
    FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA;
END;
CREATE TRIGGER quarn_ven__trg_requisicao_item_saida BEFORE INSERT ON quarn_ven__requisicao_produto_item
  WHEN (SELECT L.BLOQUEADO FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA) = 1
BEGIN
  SELECT quarn_pcp__recusa_saida_bloqueada(L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA)
    FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA;
END;
CREATE TRIGGER quarn_ven__trg_requisicao_item_saida_troca BEFORE UPDATE OF ID_LOTE_ENTRADA
  ON quarn_ven__requisicao_produto_item
  WHEN NEW.ID_LOTE_ENTRADA IS NOT OLD.ID_LOTE_ENTRADA
   AND (SELECT L.BLOQUEADO FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA) = 1
BEGIN
  SELECT quarn_pcp__recusa_saida_bloqueada(L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA)
    FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA;
END;
CREATE TRIGGER quarn_mat__trg_transformacao_item_saida BEFORE INSERT ON quarn_mat__item_transformacao_loja
  WHEN (SELECT L.BLOQUEADO FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA) = 1
BEGIN
  SELECT quarn_pcp__recusa_saida_bloqueada(L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA)
    FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA;
END;
CREATE TRIGGER quarn_mat__trg_transformacao_item_saida_troca BEFORE UPDATE OF ID_LOTE_ENTRADA
  ON quarn_mat__item_transformacao_loja
  WHEN NEW.ID_LOTE_ENTRADA IS NOT OLD.ID_LOTE_ENTRADA
   AND (SELECT L.BLOQUEADO FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA) = 1
BEGIN
  SELECT quarn_pcp__recusa_saida_bloqueada(L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA)
    FROM quarn_pcp__lote_entrada L WHERE L.ID_LOTE_ENTRADA = NEW.ID_LOTE_ENTRADA;
END;
