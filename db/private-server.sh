# Sourced by test.sh and demo.sh: a private MariaDB of our own, on loopback only, utf8mb4.
#
#   private_db_start DIR   starts the server with its data dir, socket and pid file under DIR and
#                          exports VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD (a user
#                          that may create the club databases); VORELIA_DB_SOCKET for the client.
#   private_db_sql [DB]    runs SQL from stdin as that admin over the socket
#   private_db_stop        stops the server by its PID

private_db_free_port() {
    python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

private_db_start() {
    local dir=$1
    mkdir -p "$dir"
    PRIVATE_DB_DIR=$dir
    local data=$dir/data
    VORELIA_DB_SOCKET=$dir/mysqld.sock
    PRIVATE_DB_PIDFILE=$dir/mysqld.pid
    VORELIA_DB_HOST=127.0.0.1
    VORELIA_DB_PORT=$(private_db_free_port)
    # Own temporary folder: servers bootstrapped at once in /tmp clash over temporary table names.
    mkdir -p "$dir/tmp"
    mariadb-install-db --no-defaults --datadir="$data" --user="$(id -un)" --tmpdir="$dir/tmp" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        return 1
    }
    mariadbd --no-defaults --datadir="$data" --socket="$VORELIA_DB_SOCKET" \
        --pid-file="$PRIVATE_DB_PIDFILE" --port="$VORELIA_DB_PORT" --bind-address=127.0.0.1 \
        --tmpdir="$dir/tmp" \
        --user="$(id -un)" --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
        --innodb-buffer-pool-size=256M --max-connections=500 --skip-log-bin \
        --log-error="$dir/mysqld.err" >/dev/null 2>&1 &
    PRIVATE_DB_PID=$!
    local i
    for i in $(seq 1 150); do
        if mariadb --no-defaults --socket="$VORELIA_DB_SOCKET" -uroot -e 'SELECT 1' >/dev/null 2>&1
        then
            break
        fi
        if ! kill -0 "$PRIVATE_DB_PID" 2>/dev/null; then
            cat "$dir/mysqld.err" >&2
            return 1
        fi
        sleep 0.1
    done
    VORELIA_ADMIN_USER=vorelia_admin
    VORELIA_ADMIN_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    mariadb --no-defaults --socket="$VORELIA_DB_SOCKET" -uroot <<SQL
CREATE USER '$VORELIA_ADMIN_USER'@'127.0.0.1' IDENTIFIED BY '$VORELIA_ADMIN_PASSWORD';
CREATE USER '$VORELIA_ADMIN_USER'@'localhost' IDENTIFIED BY '$VORELIA_ADMIN_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$VORELIA_ADMIN_USER'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$VORELIA_ADMIN_USER'@'localhost' WITH GRANT OPTION;
SQL
    export VORELIA_DB_HOST VORELIA_DB_PORT VORELIA_DB_SOCKET VORELIA_ADMIN_USER \
        VORELIA_ADMIN_PASSWORD PRIVATE_DB_PID
}

private_db_sql() {
    mariadb --no-defaults --socket="$VORELIA_DB_SOCKET" -uroot --default-character-set=utf8mb4 "$@"
}

private_db_stop() {
    if [ -n "${PRIVATE_DB_PID:-}" ] && kill -0 "$PRIVATE_DB_PID" 2>/dev/null; then
        kill "$PRIVATE_DB_PID"
        local i
        for i in $(seq 1 100); do
            kill -0 "$PRIVATE_DB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$PRIVATE_DB_PID" 2>/dev/null || true
    fi
    PRIVATE_DB_PID=
}
