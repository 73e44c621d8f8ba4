-- Sequences on SQLite: rows of the engine's qe_sequence (value = start - 1).
INSERT OR REPLACE INTO qe_sequence (name, value, increment) VALUES
  ('quarn_pcp__sq_bloqueio_lote_entrada', 0, 1),
  ('quarn_pcp__sq_hist_bloqueio_lote_entrada', 0, 1),
  ('quarn_fis__sq_inconsistencia_contabilizacao', 0, 1),
  ('quarn_pcp__sq_permissao_desbloqueio', 0, 1),
  ('quarn_pcp__sq_bloqueio_origem', 0, 1),
  ('quarn_pcp__sq_simulacao_recolhimento', 0, 1);
