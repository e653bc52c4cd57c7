-- A county's database for firelog sync: a role per department that may
-- write only its own rows, and a role for the analysts and dashboards that
-- reads them all. Run once with psql as the database's owner, after the
-- first `firelog sync` (run as the owner) has made the tables. Each
-- department's role is fd_ followed by its department ID (FDMAST.DAT).
CREATE ROLE fd_11001 LOGIN;
CREATE ROLE fd_22002 LOGIN;
CREATE ROLE analyst LOGIN;
GRANT USAGE ON SCHEMA firelog TO fd_11001, fd_22002, analyst;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA firelog TO fd_11001, fd_22002;
GRANT SELECT ON ALL TABLES IN SCHEMA firelog TO analyst;
DO $$
DECLARE t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['reports', 'departments', 'stations', 'units', 'battalions',
                           'equipment', 'attendance', 'ems_patients', 'sync_state'] LOOP
    EXECUTE format('ALTER TABLE firelog.%I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('CREATE POLICY own_rows ON firelog.%I TO fd_11001, fd_22002 '
                   'USING (fdid = substr(current_user, 4)) '
                   'WITH CHECK (fdid = substr(current_user, 4))', t);
    EXECUTE format('CREATE POLICY county_reads ON firelog.%I FOR SELECT TO analyst USING (true)', t);
  END LOOP;
END $$;
