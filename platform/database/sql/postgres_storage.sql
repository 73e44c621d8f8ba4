-- Storage of the label table, set before the load (a fill factor shapes the pages written after it).
-- A block or a release rewrites the flag of each label's row. With room on the row's own page the new
-- version stays there and, as no index holds BLOQUEADO, it is a heap-only update: none of the
-- table's indexes gets an entry. Half of each page is left free, so that a block of every label a
-- page holds (labels are written in production order, and blocked by runs) finds that room.
-- Plants built before keep their pages full: their writes are slower, not different.
ALTER TABLE quarn_pcp.lote_entrada SET (fillfactor = 50);
