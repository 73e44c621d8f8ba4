-- Server objects of the plant on PostgreSQL. Package members are functions
-- named schema.package__member; procedures return void.

CREATE SEQUENCE quarn_pcp.sq_bloqueio_lote_entrada;
CREATE SEQUENCE quarn_pcp.sq_hist_bloqueio_lote_entrada;
CREATE SEQUENCE quarn_fis.sq_inconsistencia_contabilizacao;
CREATE SEQUENCE quarn_pcp.sq_permissao_desbloqueio;
CREATE SEQUENCE quarn_pcp.sq_bloqueio_origem;
CREATE SEQUENCE quarn_pcp.sq_simulacao_recolhimento;

-- Session-private working tables --------------------------------------------
-- A database session is known by its backend pid and the microsecond it
-- started: a later session that reuses the pid never matches rows left by a
-- dead one. The start is read once and cached in a session setting. Security
-- definer: once a login has taken the application role (SET ROLE), the activity
-- view hides even its own session's start from it.
CREATE FUNCTION quarn.sessao_inicio() RETURNS bigint LANGUAGE plpgsql STABLE SECURITY DEFINER
  SET search_path = pg_catalog AS $$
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

-- Release rights --------------------------------------------------------------
-- The user is the login (session_user, as USER gives it): the module's session switches to
-- the application role, so current_user names that role for every workstation. A rights row
-- names the login or a role the login is a member of, compared without case.
CREATE FUNCTION quarn_pcp.pkg_permissao_desbloqueio__usuario_confere(p_usuario text) RETURNS integer
  LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN upper(p_usuario) = upper(session_user::text)
                OR EXISTS (SELECT 1 FROM pg_roles r
                            WHERE upper(r.rolname) = upper(p_usuario)
                              AND pg_has_role(session_user, r.oid, 'MEMBER'))
              THEN 1 ELSE 0 END
$$;

-- 1 when the login may undo a block of this reason made by this sector: the reason has no
-- rights row, or one of its rows names the login for every sector or for this one.
CREATE FUNCTION quarn_pcp.pkg_permissao_desbloqueio__pode_desbloquear(
  p_motivo double precision, p_setor double precision) RETURNS integer LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM quarn_pcp.permissao_desbloqueio p
                                WHERE p.id_motivo_bloqueio = p_motivo)
                OR EXISTS (SELECT 1 FROM quarn_pcp.permissao_desbloqueio p
                            WHERE p.id_motivo_bloqueio = p_motivo
                              AND (p.id_setor_industria IS NULL OR p.id_setor_industria = p_setor)
                              AND quarn_pcp.pkg_permissao_desbloqueio__usuario_confere(p.usuario) = 1)
              THEN 1 ELSE 0 END
$$;

-- 1 when the login may edit the rights: no row grants that yet (a site starting), or a
-- granting row names the login.
CREATE FUNCTION quarn_pcp.pkg_permissao_desbloqueio__pode_conceder() RETURNS integer LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM quarn_pcp.permissao_desbloqueio p WHERE p.concede = 1)
                OR EXISTS (SELECT 1 FROM quarn_pcp.permissao_desbloqueio p
                            WHERE p.concede = 1
                              AND quarn_pcp.pkg_permissao_desbloqueio__usuario_confere(p.usuario) = 1)
              THEN 1 ELSE 0 END
$$;

-- Raises the refusal the user reads when the login may not undo the block; else returns 1.
CREATE FUNCTION quarn_pcp.pkg_permissao_desbloqueio__confere_desbloqueio(
  p_motivo double precision, p_setor double precision) RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
  IF quarn_pcp.pkg_permissao_desbloqueio__pode_desbloquear(p_motivo, p_setor) = 0 THEN
    RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
      MESSAGE = format('Usuário %s sem permissão para desbloquear o motivo %s.', upper(session_user::text),
                       coalesce((SELECT m.descricao FROM quarn_pcp.motivo_bloqueio m
                                  WHERE m.id_motivo_bloqueio = p_motivo), p_motivo::bigint::text));
  END IF;
  RETURN 1;
END $$;

-- The blocks that releasing these labels undoes: each label's latest history row that blocks it.
CREATE FUNCTION quarn_pcp.confere_desbloqueio_etiquetas(p_etiquetas bigint[]) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  b record;
BEGIN
  FOR b IN SELECT DISTINCT u.id_motivo_bloqueio, u.id_setor_industria
             FROM unnest(p_etiquetas) e(id_lote_entrada)
             CROSS JOIN LATERAL (SELECT h.id_motivo_bloqueio, h.id_setor_industria
                                   FROM quarn_pcp.hist_bloqueio_lote_entrada h
                                  WHERE h.id_lote_entrada = e.id_lote_entrada AND h.bloqueado = 1
                                  ORDER BY h.data_operacao DESC, h.id_hist_bloqueio_lote_entrada DESC
                                  LIMIT 1) u
            ORDER BY 1, 2 LOOP
    PERFORM quarn_pcp.pkg_permissao_desbloqueio__confere_desbloqueio(b.id_motivo_bloqueio, b.id_setor_industria);
  END LOOP;
END $$;

-- Trigger bodies (created by postgres_triggers.sql). Statement triggers see a mass release once;
-- while no reason has rights they stop at the first probe.
CREATE FUNCTION quarn_pcp.trg_lote_entrada_desbloqueio() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM quarn_pcp.permissao_desbloqueio WHERE id_motivo_bloqueio IS NOT NULL) THEN
    PERFORM quarn_pcp.confere_desbloqueio_etiquetas(ARRAY(
      SELECT d.id_lote_entrada FROM depois d JOIN antes a ON a.id_lote_entrada = d.id_lote_entrada
       WHERE a.bloqueado = 1 AND coalesce(d.bloqueado, 0) = 0));
  END IF;
  RETURN NULL;
END $$;

CREATE FUNCTION quarn_pcp.trg_hist_bloqueio_desbloqueio() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM quarn_pcp.permissao_desbloqueio WHERE id_motivo_bloqueio IS NOT NULL) THEN
    PERFORM quarn_pcp.confere_desbloqueio_etiquetas(ARRAY(
      SELECT n.id_lote_entrada FROM novos n WHERE n.bloqueado = 0));
  END IF;
  RETURN NULL;
END $$;

-- A record's release undoes the blocks of its history rows (its own reason is overwritten by the
-- release reason), and, while it is open, the reason and sector it still carries.
CREATE FUNCTION quarn_pcp.trg_bloqueio_desbloqueio() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  b record;
BEGIN
  IF EXISTS (SELECT 1 FROM quarn_pcp.permissao_desbloqueio WHERE id_motivo_bloqueio IS NOT NULL) THEN
    FOR b IN SELECT h.id_motivo_bloqueio, h.id_setor_industria FROM quarn_pcp.hist_bloqueio_lote_entrada h
              WHERE h.id_bloqueio_lote_entrada = NEW.id_bloqueio_lote_entrada AND h.bloqueado = 1
             UNION
             SELECT OLD.id_motivo_bloqueio, OLD.id_setor_industria WHERE OLD.data_desbloqueio IS NULL
             ORDER BY 1, 2 LOOP
      PERFORM quarn_pcp.pkg_permissao_desbloqueio__confere_desbloqueio(b.id_motivo_bloqueio, b.id_setor_industria);
    END LOOP;
  END IF;
  RETURN NULL;
END $$;

CREATE FUNCTION quarn_pcp.trg_permissao_desbloqueio() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF quarn_pcp.pkg_permissao_desbloqueio__pode_conceder() = 0 THEN
    RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
      MESSAGE = format('Usuário %s sem permissão para alterar as permissões de desbloqueio.',
                       upper(session_user::text));
  END IF;
  RETURN NULL;
END $$;
