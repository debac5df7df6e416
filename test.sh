#!/usr/bin/env bash
# Builds everything and runs every test: the formatting check, the club app against a private
# MariaDB, the uninstaller's unit tests, its end-to-end cases under Wine, the unit, database and
# GUI tests again in the sanitizer build (AddressSanitizer, UBSan, libstdc++ assertions), and the
# fuzzers (the uninstaller's readers, the app's photo decoder). Needs root on a fresh Debian 12
# for the package install; afterwards it runs as any user. Exits non-zero on any failure, after
# running every step it can; prints how long each step took.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
# Every core, up to eight: the machines we build on are shared.
JOBS=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
export JOBS

. "$ROOT/scripts/packages.sh"
ensure_packages

status=0
STEP=
STEP_START=$SECONDS
TIMES=()
step() {
    [ -n "$STEP" ] && TIMES+=("$(printf '%5ds  %s' $((SECONDS - STEP_START)) "$STEP")")
    STEP=$1
    STEP_START=$SECONDS
    [ -n "$STEP" ] && printf '\n=== %s\n' "$STEP"
    return 0
}
failed() {
    echo "*** failed: $STEP" >&2
    status=1
}

step "formatting (clang-format over the tracked C++ files)"
"$ROOT/scripts/check-format.sh" || failed

step "native build (app, uninstaller core, tests, runners)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$JOBS"

step "test labels (each test unit, db, gui or wine)"
"$ROOT/scripts/check-test-labels.sh" build || failed

step "Windows build of the uninstaller"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$JOBS"

step "sanitizer build (AddressSanitizer, UBSan, libstdc++ assertions)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$JOBS"

# A run that was killed leaves its servers' data and Wine prefixes behind (over a gigabyte each):
# what earlier runs left in /tmp more than six hours ago goes before this one adds its own.
find /tmp -maxdepth 1 -mmin +360 \( -name 'vorelia-test.*' -o -name 'ombrix-case.*' -o \
    -name 'ombrix-bench-*' -o -name 'ombrix-fuzz.*' \) -exec rm -rf {} + 2>/dev/null || true
WORK=$(mktemp -d /tmp/vorelia-test.XXXXXX)
. "$ROOT/db/private-server.sh"
WINE_PID=
ASAN_PID=
FUZZ_BUILD_PID=
ASAN_DB_PID=
cleanup() {
    local pid
    for pid in "$WINE_PID" "$ASAN_PID" "$FUZZ_BUILD_PID"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    private_db_stop
    PRIVATE_DB_PID=$ASAN_DB_PID private_db_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

step "private MariaDB (one for the native tests, one for the sanitizer tests)"
# The app's tests share their server's databases (each flow recreates the central one), so the
# sanitizer run has a server of its own and runs beside the native one instead of after it.
private_db_start "$WORK/db-asan"
ASAN_DB_PID=$PRIVATE_DB_PID
ASAN_DB_ENV=(VORELIA_DB_HOST="$VORELIA_DB_HOST" VORELIA_DB_PORT="$VORELIA_DB_PORT"
    VORELIA_DB_SOCKET="$VORELIA_DB_SOCKET" VORELIA_DB_CA="$VORELIA_DB_CA"
    VORELIA_ADMIN_USER="$VORELIA_ADMIN_USER" VORELIA_ADMIN_PASSWORD="$VORELIA_ADMIN_PASSWORD")
echo "sanitizer tests' server listening on 127.0.0.1:$VORELIA_DB_PORT"
private_db_start "$WORK/db"
echo "native tests' server listening on 127.0.0.1:$VORELIA_DB_PORT"

# Three runs side by side, as much of them waits on servers, Wine and timers: the uninstaller's
# cases under Wine (they need no database) and the app's native and sanitizer tests, which share
# the jobs, so that no more of the app's tests run at once than in one run of them: with each run
# at every job, tests that wait a few seconds for a page to load time out on two cores.
APP_JOBS=$(((JOBS + 1) / 2))
step "uninstaller tests under Wine, sanitizer tests (beside the next step)"
BACKGROUND_START=$SECONDS
ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 900 --label-regex '^wine$' \
    >"$WORK/wine.log" 2>&1 &
WINE_PID=$!
env "${ASAN_DB_ENV[@]}" ctest --test-dir build-asan --output-on-failure -j "$APP_JOBS" \
    --timeout 900 --label-regex '^(unit|db|gui)$' >"$WORK/asan.log" 2>&1 &
ASAN_PID=$!
# The fuzzers' build (clang) takes the time the tests leave idle.
nice -n 19 bash -c 'cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$JOBS" \
    --target fuzz_textfile fuzz_definition fuzz_translation fuzz_photo' \
    >"$WORK/fuzz-build.log" 2>&1 &
FUZZ_BUILD_PID=$!
echo "started, output in the end"

step "tests"
ctest --test-dir build --output-on-failure -j "$APP_JOBS" --timeout 900 --label-exclude '^wine$' ||
    failed

step "unit, database and GUI tests under the sanitizers (the end of them)"
asan_status=0
wait "$ASAN_PID" || asan_status=$?
ASAN_PID=
cat "$WORK/asan.log"
[ "$asan_status" -eq 0 ] || failed

step "uninstaller tests under Wine (the end of them)"
wine_status=0
wait "$WINE_PID" || wine_status=$?
WINE_PID=
cat "$WORK/wine.log"
[ "$wine_status" -eq 0 ] || failed
printf 'the three runs took %ds\n' $((SECONDS - BACKGROUND_START))

step "fuzzing the uninstaller's readers and the photo decoder (${FUZZ_SECONDS}s each)"
# A failed build in the background shows again (with its errors) when run-fuzzers.sh builds.
wait "$FUZZ_BUILD_PID" || true
FUZZ_BUILD_PID=
"$ROOT/uninstaller/tests/fuzz/run-fuzzers.sh" "$FUZZ_SECONDS" || failed

step ""
printf '\n=== times (%d cores, -j %s)\n' "$(nproc)" "$JOBS"
printf '%s\n' "${TIMES[@]}"
printf '%5ds  in all\n' "$SECONDS"
exit $status
