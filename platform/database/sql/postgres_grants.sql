-- The application role reads and writes every plant table and takes keys.
DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['quarn', 'quarn_pcp', 'quarn_mat', 'quarn_ven', 'quarn_pec', 'quarn_fis', 'quarn_fin'] LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO quarn_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO quarn_user', s);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO quarn_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO quarn_user', s);
  END LOOP;
END $$;
