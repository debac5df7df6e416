-- What the members' app may do in one club: exactly what its queries need, table by table and
-- kind of statement, nothing in any other database, no FILE, no DDL, and no reading of the stored
-- passwords (BC_SENHA): the login check asks fn_confere_senha of db/club.sql instead. The profile
-- screen still writes a new password with a plain UPDATE of BC_SENHA.
--
-- The club's administrator creates the app's login once, loads db/club.sql into the club's
-- database and then runs this file for that database, once per club, over the server's socket or
-- any connection with the right to grant:
--
--   CREATE USER 'clube-gerente'@'%' IDENTIFIED BY '...' REQUIRE SSL;
--   SET @app_user = 'clube-gerente', @app_host = '%', @club_db = 'clube_aurora';
--   SOURCE db/grants.sql;
--
-- The login should hold nothing else: revoke whatever it was granted before this file existed
-- (REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'clube-gerente'@'%') and run this file again for
-- every club.

SET @vorelia_account = CONCAT(QUOTE(@app_user), '@', QUOTE(@app_host));
SET @vorelia_club = CONCAT('`', REPLACE(@club_db, '`', '``'), '`');

-- The list of clubs, to choose one and check the app's version.
SET @vorelia_grant = CONCAT('GRANT SELECT ON tavrion.tb_clubes TO ', @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

-- Members: every column but the password is read; the profile and the login time are written.
SET @vorelia_grant = CONCAT(
    'GRANT SELECT (BN_CODASS, BC_NOME, BC_APELIDO, BC_TELEFONE, BC_EMAIL, BM_FOTO, BD_NASCIM,',
    ' BC_SEXO, BC_CATEGORIA, BM_COMUNICADO, BN_POSICAO, BC_CLASSE, BN_BARRAS, BD_ULTDES,',
    ' BC_ULTACESSO),',
    ' UPDATE (BM_FOTO, BC_APELIDO, BC_TELEFONE, BC_EMAIL, BD_NASCIM, BC_SENHA, BC_SEXO,',
    ' BC_ULTACESSO)',
    ' ON ', @vorelia_club, '.tb_associados TO ', @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

SET @vorelia_grant = CONCAT('GRANT EXECUTE ON FUNCTION ', @vorelia_club,
                            '.fn_confere_senha TO ', @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

-- What the club's administration keeps and the app only reads. tb_parametros holds the schedule
-- lock, taken with SELECT ... FOR UPDATE.
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_modalidades TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_quadras TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_professores TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_horarios TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_horapadrao TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_fechada TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_piramide TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_parametros TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

-- The booking counts the database keeps ahead for the booking ranking: read only. The triggers
-- of tb_reservas keep them with the rights of whoever loaded db/club.sql, so a booking made
-- through this login updates them without this login being able to write them.
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_marcacoes_periodo TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

-- The numbers that tell the booking code whether what it read before the schedule lock still
-- holds: read only, kept by the triggers of the bookings, challenges, complaints and courts.
SET @vorelia_grant = CONCAT('GRANT SELECT ON ', @vorelia_club, '.tb_versoes TO ',
                            @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

-- Bookings and challenges are made, changed (players, scores, withdrawals) and cancelled.
SET @vorelia_grant = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON ', @vorelia_club,
                            '.tb_reservas TO ', @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON ', @vorelia_club,
                            '.tb_desafios TO ', @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

-- Slot alerts and complaints are filed and withdrawn, never changed.
SET @vorelia_grant = CONCAT('GRANT SELECT, INSERT, DELETE ON ', @vorelia_club,
                            '.tb_avisos TO ', @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;
SET @vorelia_grant = CONCAT('GRANT SELECT, INSERT, DELETE ON ', @vorelia_club,
                            '.tb_denuncias TO ', @vorelia_account);
PREPARE vorelia_grant FROM @vorelia_grant;
EXECUTE vorelia_grant;

DEALLOCATE PREPARE vorelia_grant;
