#!/usr/bin/env bash
# Demos.
#   ./demo.sh               the club app AppVorelia on the demo clubs of db/demo (needs a display)
#   ./demo.sh uninstaller   the uninstaller on a sample installation under Wine
# Installs what is missing (as test.sh does), builds, starts a private MariaDB under a temporary
# folder, and stops everything it started when the app is closed.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

case "${1:-app}" in
uninstaller)
    # ---- the uninstaller demo (its own script) ----
    if [ -z "${DISPLAY:-}" ]; then
        echo "demo.sh: the uninstaller's windows need a display (DISPLAY is not set)." >&2
        echo "         Run it in a desktop session, or under 'xvfb-run -a ./demo.sh uninstaller'." >&2
        exit 1
    fi
    . "$ROOT/scripts/packages.sh"
    ensure_packages
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j "$(nproc)"
    shift
    exec "$ROOT/uninstaller/tests/demo.sh" "$@"
    ;;
app) ;;
*)
    echo "usage: ./demo.sh [uninstaller]" >&2
    exit 2
    ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "demo.sh: the club app needs a display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
    echo "         Run it in a desktop session, or under 'xvfb-run -a ./demo.sh' to try it blind." >&2
    exit 1
fi

. "$ROOT/scripts/packages.sh"
ensure_packages

# VORELIA_DEMO_BUILD names another configured build folder (default: the presets' build/).
BUILD=${VORELIA_DEMO_BUILD:-$ROOT/build}
if [ -f "$BUILD/CMakeCache.txt" ]; then
    cmake --build "$BUILD" --target AppVorelia -j "$(nproc)"
elif [ "$BUILD" != "$ROOT/build" ]; then
    echo "demo.sh: $BUILD is not a configured build folder" >&2
    exit 1
else
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target AppVorelia -j "$(nproc)"
fi

WORK=$(mktemp -d /tmp/vorelia-demo-run.XXXXXX)
. "$ROOT/db/private-server.sh"
cleanup() {
    private_db_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

private_db_start "$WORK/db"
# The app's password for this run only: handed to the loader and to the app's settings file.
VORELIA_DB_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
export VORELIA_DB_PASSWORD
"$ROOT/db/demo/load.sh" "$VORELIA_DB_SOCKET"

# Connection settings of the app, in a file only the current user can read; over TLS, checked
# against the private server's own CA.
umask 077
cat >"$WORK/connection.ini" <<INI
[server]
host=$VORELIA_DB_HOST
port=$VORELIA_DB_PORT
user=clube-gerente
password=$VORELIA_DB_PASSWORD
ca_file=$VORELIA_DB_CA
INI
umask 022
mkdir -p "$WORK/app"

echo "AppVorelia on 127.0.0.1:$VORELIA_DB_PORT; pick a club with the menu button at the top"
echo "right, then log in (member 1001, password 1234; more logins in db/demo/README.md)."
# Clube.ini lives in the working folder; the settings file names the server.
(
    cd "$WORK/app"
    env -u VORELIA_DB_HOST -u VORELIA_DB_PORT -u VORELIA_DB_USER -u VORELIA_DB_PASSWORD \
        -u VORELIA_DB_CA \
        VORELIA_CONFIG="$WORK/connection.ini" "$BUILD/bin/AppVorelia"
)
