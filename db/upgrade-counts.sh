#!/usr/bin/env bash
# Writes the SQL that brings a club database made before the booking counts were kept ahead up to
# db/club.sql, for the administrator's client to run in that database:
#
#   db/upgrade-counts.sh | mariadb [connection options] CLUB_DATABASE
#
# It creates tb_marcacoes_periodo, its stored procedures and the triggers of tb_reservas and
# tb_quadras exactly as db/club.sql makes them (taken from that file, so the two never differ),
# and the court index the ranking reads, then counts every booking already there. The same goes
# for the numbers that tell the booking code whether what it read before the schedule lock still
# holds (tb_versoes and the triggers that keep it); it starts empty, as every member and slot
# stands at 0. Run it with a login that may create triggers and
# stored procedures (they run with its rights), then run db/grants.sql again for the club so that
# the app's login may read the counts and the numbers.
#
# Run again, it recounts: the stored programs are replaced and the counts made anew. The counting
# holds the club's schedule lock (tb_parametros row 1), so the app's bookings wait for it; writers
# that take no lock (the club's own management) should be idle meanwhile.
set -euo pipefail
CLUB_SQL="$(cd "$(dirname "$0")" && pwd)/club.sql"

# The kept counts of club.sql: from the table to the end of its stored programs.
section=$(awk '/^CREATE TABLE tb_marcacoes_periodo /{p=1} p{print} p&&/^DELIMITER ;/{exit}' \
    "$CLUB_SQL")
case "$section" in
*"CREATE TABLE tb_marcacoes_periodo"*"DELIMITER ;") ;;
*)
    echo "upgrade-counts.sh: the kept counts are not where expected in $CLUB_SQL" >&2
    exit 1
    ;;
esac

# The booking numbers of club.sql: from their first table to the end of their stored programs.
versions=$(awk '/^CREATE TABLE tb_versoes /{p=1} p{print} p&&/^DELIMITER ;/{exit}' \
    "$CLUB_SQL")
case "$versions" in
*"CREATE TABLE tb_versoes"*"DELIMITER ;") ;;
*)
    echo "upgrade-counts.sh: the booking numbers are not where expected in $CLUB_SQL" >&2
    exit 1
    ;;
esac

cat <<'SQL'
CREATE INDEX IF NOT EXISTS ix_reservas_quadra_data ON tb_reservas
    (BN_CODQUA, BD_DATA, BN_CODASS1, BN_CODASS2, BN_CODASS3, BN_CODASS4);
SQL
# Created only where missing, replaced where present: the rest of the text stays club.sql's.
printf '%s\n' "$section" "$versions" | sed -E \
    -e 's/^CREATE TABLE (tb_[a-z_]+) /CREATE TABLE IF NOT EXISTS \1 /' \
    -e 's/^CREATE DEFINER = CURRENT_USER (PROCEDURE|TRIGGER) /CREATE OR REPLACE DEFINER = CURRENT_USER \1 /'
cat <<'SQL'
-- Every booking already there, counted court by court as a court that comes is counted.
START TRANSACTION;
SELECT BN_CODEMP INTO @vorelia_lock FROM tb_parametros WHERE BN_CODEMP = 1 FOR UPDATE;
DELETE FROM tb_marcacoes_periodo;
DELIMITER //
BEGIN NOT ATOMIC
    DECLARE v_fim INT DEFAULT 0;
    DECLARE v_quadra INT;
    DECLARE v_modalidade INT;
    DECLARE c_quadras CURSOR FOR SELECT BN_CODQUA, BN_CODMOD FROM tb_quadras;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_fim = 1;
    OPEN c_quadras;
    quadras: LOOP
        FETCH c_quadras INTO v_quadra, v_modalidade;
        IF v_fim THEN
            LEAVE quadras;
        END IF;
        CALL pr_conta_quadra(NULL, NULL, v_quadra, v_modalidade);
    END LOOP;
    CLOSE c_quadras;
END //
DELIMITER ;
COMMIT;
SQL
