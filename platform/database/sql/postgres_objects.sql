-- Server objects of the plant on PostgreSQL. Package members are functions
-- named schema.package__member; procedures return void.

CREATE SEQUENCE quarn_pcp.sq_bloqueio_lote_entrada;
CREATE SEQUENCE quarn_pcp.sq_hist_bloqueio_lote_entrada;
CREATE SEQUENCE quarn_fis.sq_inconsistencia_contabilizacao;

-- Session-private working tables --------------------------------------------
-- A database session is known by its backend pid and the microsecond it
-- started: a later session that reuses the pid never matches rows left by a
-- dead one. The start is read once and cached in a session setting.
CREATE FUNCTION quarn.sessao_inicio() RETURNS bigint LANGUAGE plpgsql STABLE AS $$
DECLARE
  v text := current_setting('quarn.sessao_inicio', true);
BEGIN
  IF v IS NULL OR v = '' THEN
    SELECT (extract(epoch FROM a.backend_start) * 1000000)::bigint::text INTO v
      FROM pg_stat_activity a WHERE a.pid = pg_backend_pid();
    PERFORM set_config('quarn.sessao_inicio', v, false);
  END IF;
  RETURN v::bigint;
END $$;

CREATE TABLE quarn.clausula_in_sessao (
  sessao_pid integer DEFAULT pg_backend_pid() NOT NULL,
  sessao_inicio bigint DEFAULT quarn.sessao_inicio() NOT NULL,
  chave bigint NOT NULL,
  numero bigint,
  data timestamp(0),
  caracter varchar(4000)
);
CREATE INDEX ix_clausula_in_sessao ON quarn.clausula_in_sessao (sessao_pid, sessao_inicio, chave, numero);
-- A simple view, so INSERT and DELETE go through it to the session's own rows.
CREATE VIEW quarn.clausula_in AS
SELECT chave, numero, data, caracter FROM quarn.clausula_in_sessao
 WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = quarn.sessao_inicio();

CREATE TABLE quarn.quarn_session_dados (
  sessao_pid integer DEFAULT pg_backend_pid() NOT NULL,
  sessao_inicio bigint DEFAULT quarn.sessao_inicio() NOT NULL,
  name varchar(200) NOT NULL,
  c_value varchar(4000),
  n_value numeric
);
CREATE INDEX ix_quarn_session_dados ON quarn.quarn_session_dados (sessao_pid, sessao_inicio, name);
CREATE VIEW quarn.quarn_session AS
SELECT name, c_value, n_value FROM quarn.quarn_session_dados
 WHERE sessao_pid = pg_backend_pid() AND sessao_inicio = quarn.sessao_inicio();

-- Rows of sessions that no longer exist. Security definer: only a privileged
-- role sees the start time of other users' sessions.
CREATE FUNCTION quarn.limpar_sessoes_encerradas() RETURNS integer LANGUAGE plpgsql SECURITY DEFINER AS $$
DECLARE
  n integer;
  m integer;
BEGIN
  DELETE FROM quarn.clausula_in_sessao d
   WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                      WHERE a.pid = d.sessao_pid
                        AND (extract(epoch FROM a.backend_start) * 1000000)::bigint = d.sessao_inicio);
  GET DIAGNOSTICS n = ROW_COUNT;
  DELETE FROM quarn.quarn_session_dados d
   WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                      WHERE a.pid = d.sessao_pid
                        AND (extract(epoch FROM a.backend_start) * 1000000)::bigint = d.sessao_inicio);
  GET DIAGNOSTICS m = ROW_COUNT;
  RETURN n + m;
END $$;

-- Session context -------------------------------------------------------------
-- The company lives in the session setting quarn.empresa. Unlike a package
-- variable it follows the transaction: set inside one that rolls back, it is undone.
CREATE FUNCTION quarn.pkg_quarn__set_empresa(p_empresa double precision) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('quarn.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
  PERFORM quarn.limpar_sessoes_encerradas();
END $$;

CREATE FUNCTION quarn.pkg_quarn__get_empresa() RETURNS bigint LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('quarn.empresa', true), '')::bigint
$$;

-- Day-first date input and the plant's date and number formats.
CREATE FUNCTION quarn.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
  PERFORM set_config('quarn.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('quarn.nls_numeric_characters', ',.', false);
END $$;

CREATE FUNCTION quarn.permissao_empresa(p_empresa double precision) RETURNS integer LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM quarn.empresas_permitidas e WHERE e.codigo_empresa = p_empresa)
              THEN 1 ELSE 0 END
$$;

-- Traceability codes ----------------------------------------------------------
-- FORMATA: company in 3 digits, "-", SIF in 5 digits, "-", date as DDMMYY
-- (001-01234-161226). Longer values are kept whole, a missing SIF is 00000,
-- a missing date gives no code.
CREATE FUNCTION quarn_pcp.pkg_parametros__formata_cod_rastreabilidade(
  p_empresa double precision, p_sif text, p_data timestamp) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  e text := coalesce(trunc(p_empresa)::bigint::text, '0');
  s text := coalesce(nullif(btrim(p_sif), ''), '0');
BEGIN
  IF p_data IS NULL THEN
    RETURN NULL;
  END IF;
  IF length(e) < 3 THEN e := lpad(e, 3, '0'); END IF;
  IF length(s) < 5 THEN s := lpad(s, 5, '0'); END IF;
  RETURN e || '-' || s || '-' || to_char(p_data, 'DDMMYY');
END $$;

-- REFORMATA: company in 3 digits, "-", the stored code in upper case without
-- blanks (001-AB12); an empty stored code gives no code.
CREATE FUNCTION quarn_pcp.pkg_parametros__reformata_cod_rastreabilidade(
  p_empresa double precision, p_codigo text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  e text := coalesce(trunc(p_empresa)::bigint::text, '0');
  c text := upper(replace(coalesce(p_codigo, ''), ' ', ''));
BEGIN
  IF c = '' THEN
    RETURN NULL;
  END IF;
  IF length(e) < 3 THEN e := lpad(e, 3, '0'); END IF;
  RETURN e || '-' || c;
END $$;

-- Error messages --------------------------------------------------------------
CREATE FUNCTION quarn.pkg_erro__mensagem_erro(p_texto text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT r.mensagem FROM quarn.regra_mensagem_erro r
                    WHERE upper(p_texto) LIKE r.padrao ORDER BY r.ordem LIMIT 1), p_texto)
$$;

-- Accounting inconsistencies --------------------------------------------------
-- GRAVA records the pending findings of the session's company (all companies
-- when none is set), each once; ZERA drops those pending findings. Both return
-- the rows they touched.
CREATE FUNCTION quarn_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  emp bigint := nullif(quarn.pkg_quarn__get_empresa(), 0);
  n integer;
BEGIN
  INSERT INTO quarn_fis.inconsistencia_contabilizacao
         (id_inconsistencia, codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT p.id_inconsistencia, p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro
    FROM quarn_fis.inconsistencia_pendente p
   WHERE (emp IS NULL OR p.codigo_empresa = emp)
     AND NOT EXISTS (SELECT 1 FROM quarn_fis.inconsistencia_contabilizacao c
                      WHERE c.id_inconsistencia = p.id_inconsistencia);
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $$;

CREATE FUNCTION quarn_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  emp bigint := nullif(quarn.pkg_quarn__get_empresa(), 0);
  n integer;
BEGIN
  DELETE FROM quarn_fis.inconsistencia_pendente p WHERE emp IS NULL OR p.codigo_empresa = emp;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $$;

-- Slaughter lot origin --------------------------------------------------------
-- Farm and town of a slaughter lot, through its cattle purchase order:
-- "FARM - TOWN/UF"; no lot or no farm gives no text.
CREATE FUNCTION quarn_pec.pkg_lote_abate__propriedade_rural_lote_cidade(p_id_lote_abate double precision)
  RETURNS text LANGUAGE sql STABLE AS $$
  SELECT p.nome || coalesce(' - ' || p.municipio || coalesce('/' || p.uf, ''), '')
    FROM quarn_pec.lote_abate l
    JOIN quarn_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
    JOIN quarn_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
   WHERE l.id_lote_abate = p_id_lote_abate
$$;
