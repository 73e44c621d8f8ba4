-- Schemas of the plant and the application role (roles are cluster-wide, so
-- another database of the same cluster may have created it already).
CREATE SCHEMA quarn;
CREATE SCHEMA quarn_pcp;
CREATE SCHEMA quarn_mat;
CREATE SCHEMA quarn_ven;
CREATE SCHEMA quarn_pec;
CREATE SCHEMA quarn_fis;
CREATE SCHEMA quarn_fin;
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quarn_user') THEN
    CREATE ROLE quarn_user NOLOGIN;
  END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL;
END $$;
