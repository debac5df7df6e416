#!/usr/bin/env bash
# Loads the two demo clubs into a MariaDB server, over its socket as the system user running this
# (the all-rights login of the private server of db/private-server.sh):
#
#   db/demo/load.sh SOCKET
#
# Creates `tavrion` with the clubs "Clube Aurora" (clube_aurora) and "Clube Serra Azul"
# (clube_serra), both club databases from db/club.sql with their demo rows, and the app's login
# "clube-gerente" with the password in VORELIA_DB_PASSWORD (required; never written anywhere).
# Member photos and club logos are drawn here with ImageMagick. Existing demo databases are
# replaced. The demo logins are in db/demo/README.md.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
DB=$(cd "$HERE/.." && pwd)
SOCKET=${1:?usage: load.sh SOCKET}
: "${VORELIA_DB_PASSWORD:?set VORELIA_DB_PASSWORD to the password of the app login}"

sql() {
    mariadb --no-defaults --socket="$SOCKET" -u"$(id -un)" --default-character-set=utf8mb4 "$@"
}

WORK=$(mktemp -d /tmp/vorelia-demo.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# Round avatars with initials, and the club logos.
"$HERE/draw-pictures.sh" "$WORK"

sql <<SQL
DROP DATABASE IF EXISTS tavrion;
CREATE DATABASE tavrion CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
DROP DATABASE IF EXISTS clube_aurora;
CREATE DATABASE clube_aurora CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
DROP DATABASE IF EXISTS clube_serra;
CREATE DATABASE clube_serra CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
SQL
sql tavrion <"$DB/central.sql"
for club in aurora serra; do
    sql "clube_$club" <"$DB/club.sql"
    python3 "$HERE/generate.py" sql "$WORK" "$club" | sql "clube_$club"
done

logo() { printf '0x%s' "$(od -An -v -tx1 "$WORK/$1-logo.png" | tr -d ' \n')"; }
password=$(printf '%s' "$VORELIA_DB_PASSWORD" | sed -e 's/\\/\\\\/g' -e "s/'/''/g")
sql tavrion <<SQL
INSERT INTO tb_clubes (BC_NOME, BC_BD, BM_LOGO, BC_VERSAO) VALUES
    ('Clube Aurora', 'clube_aurora', $(logo aurora), '1.1.0'),
    ('Clube Serra Azul', 'clube_serra', $(logo serra), '1.1.0');
DROP USER IF EXISTS 'clube-gerente'@'127.0.0.1', 'clube-gerente'@'localhost';
CREATE USER 'clube-gerente'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER 'clube-gerente'@'localhost' IDENTIFIED BY '$password';
SQL
# The app's login gets exactly what a club's administrator grants it (db/grants.sql).
for club in aurora serra; do
    for host in 127.0.0.1 localhost; do
        {
            printf "SET @app_user = 'clube-gerente', @app_host = '%s', @club_db = 'clube_%s';\n" \
                "$host" "$club"
            cat "$DB/grants.sql"
        } | sql
    done
done
echo "demo clubs loaded: clube_aurora, clube_serra (logins in db/demo/README.md)"
