#!/usr/bin/env bash
# Builds everything and runs every test: the club app against a private MariaDB, the uninstaller's
# unit tests, its end-to-end cases under Wine and its fuzzers. Needs root on a fresh Debian 12 for
# the package install; afterwards it runs as any user. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

. "$ROOT/scripts/packages.sh"
ensure_packages

step() { printf '\n=== %s\n' "$*"; }

step "native build (app, uninstaller core, tests, runners)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$JOBS"

step "Windows build of the uninstaller"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$JOBS"

WORK=$(mktemp -d /tmp/vorelia-test.XXXXXX)
. "$ROOT/db/private-server.sh"
cleanup() {
    private_db_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

step "private MariaDB"
private_db_start "$WORK/db"
echo "listening on 127.0.0.1:$VORELIA_DB_PORT"

step "tests"
status=0
ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 900 || status=1

step "fuzzing the uninstaller's readers (${FUZZ_SECONDS}s each)"
"$ROOT/uninstaller/tests/fuzz/run-fuzzers.sh" "$FUZZ_SECONDS" || status=1

exit $status
