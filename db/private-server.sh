# Sourced by test.sh and demo.sh: a private MariaDB of our own, on loopback only, utf8mb4.
#
#   private_db_start DIR   starts the server with its data dir, socket and pid file under DIR and
#                          exports VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD (a user
#                          that may create the club databases and logins, with a random
#                          password); VORELIA_DB_SOCKET for the client; VORELIA_DB_CA, the CA
#                          certificate of the server's TLS certificate.
#   private_db_sql [DB]    runs SQL from stdin with all rights, over the socket
#   private_db_stop        stops the server by its PID
#
# The server's all-rights login is reachable only through its socket, and only by the system user
# who started it (unix_socket authentication): there is no password-less login over TCP. Files
# the server reads or writes for SQL (LOAD DATA, SELECT ... INTO OUTFILE) stay in DIR/files.

private_db_free_port() {
    python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

# A CA made for this server alone and the server's certificate it signs, for localhost and
# 127.0.0.1 (EC keys: made in milliseconds). The CA's key is thrown away at once, so nothing else
# is ever signed by it.
private_db_certificates() {
    local tls=$1
    mkdir -p "$tls"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 \
        -subj "/CN=Vorelia private test server CA" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
        -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null &&
        openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
            -subj "/CN=localhost" -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null &&
        printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "basicConstraints=CA:FALSE" \
            "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" \
            >"$tls/server.ext" &&
        openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" \
            -CAcreateserial -days 7 -extfile "$tls/server.ext" -out "$tls/server.pem" \
            2>/dev/null || {
        echo "private-server.sh: openssl could not make the server's certificate" >&2
        return 1
    }
    rm -f "$tls/ca.key" "$tls/server.csr" "$tls/ca.srl"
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
    # The all-rights logins: root and the system user running this, each only for that same system
    # user and only over the socket.
    PRIVATE_DB_SOCKET_USER=$(id -un)
    mkdir -p "$dir/files"
    private_db_certificates "$dir/tls" || return 1
    VORELIA_DB_CA=$dir/tls/ca.pem
    mariadb-install-db --no-defaults --datadir="$data" --user="$PRIVATE_DB_SOCKET_USER" \
        --tmpdir="$dir/tmp" --auth-root-authentication-method=socket --skip-test-db \
        >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        return 1
    }
    mariadbd --no-defaults --datadir="$data" --socket="$VORELIA_DB_SOCKET" \
        --pid-file="$PRIVATE_DB_PIDFILE" --port="$VORELIA_DB_PORT" --bind-address=127.0.0.1 \
        --tmpdir="$dir/tmp" --secure-file-priv="$dir/files" \
        --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server.pem" \
        --ssl-key="$dir/tls/server.key" \
        --user="$PRIVATE_DB_SOCKET_USER" --character-set-server=utf8mb4 \
        --collation-server=utf8mb4_unicode_ci \
        --innodb-buffer-pool-size=256M --max-connections=500 --skip-log-bin \
        --log-error="$dir/mysqld.err" >/dev/null 2>&1 &
    PRIVATE_DB_PID=$!
    local i
    for i in $(seq 1 150); do
        if private_db_sql -e 'SELECT 1' >/dev/null 2>&1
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
    # The tests' administrator sets up databases and logins; it has no use for the server's files.
    private_db_sql <<SQL
CREATE USER '$VORELIA_ADMIN_USER'@'127.0.0.1' IDENTIFIED BY '$VORELIA_ADMIN_PASSWORD';
CREATE USER '$VORELIA_ADMIN_USER'@'localhost' IDENTIFIED BY '$VORELIA_ADMIN_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$VORELIA_ADMIN_USER'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$VORELIA_ADMIN_USER'@'localhost' WITH GRANT OPTION;
REVOKE FILE ON *.* FROM '$VORELIA_ADMIN_USER'@'127.0.0.1';
REVOKE FILE ON *.* FROM '$VORELIA_ADMIN_USER'@'localhost';
SQL
    export VORELIA_DB_HOST VORELIA_DB_PORT VORELIA_DB_SOCKET VORELIA_ADMIN_USER \
        VORELIA_ADMIN_PASSWORD PRIVATE_DB_PID PRIVATE_DB_SOCKET_USER VORELIA_DB_CA
}

private_db_sql() {
    mariadb --no-defaults --socket="$VORELIA_DB_SOCKET" -u"$PRIVATE_DB_SOCKET_USER" \
        --default-character-set=utf8mb4 "$@"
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
