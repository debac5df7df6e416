#!/usr/bin/env bash
# Builds the fuzz preset from the repository root and runs its libFuzzer targets in parallel for
# SECONDS each: the uninstaller's three readers and the app's photo decoder. Exits non-zero on any
# crash, timeout or leak.
set -euo pipefail
SECONDS_EACH=${1:-60}
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
cd "$ROOT"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))" --target fuzz_textfile fuzz_definition fuzz_translation fuzz_photo

OUT=$(mktemp -d /tmp/ombrix-fuzz.XXXXXX)
trap 'rm -rf "$OUT"' EXIT
declare -A CORPUS=(
    [textfile]="$ROOT/uninstaller/tests/fuzz/corpus/textfile"
    [definition]="$ROOT/uninstaller/tests/fuzz/corpus/definition"
    [translation]="$ROOT/uninstaller/tests/fuzz/corpus/translation"
    [photo]="$ROOT/app/tests/fuzz/corpus/photo"
)
NAMES=(textfile definition translation photo)
declare -A PIDS
for name in "${NAMES[@]}"; do
    work="$OUT/$name"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp "${CORPUS[$name]}"/* "$work/corpus/" 2>/dev/null || true
    "$ROOT/build-fuzz/bin/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 &
    PIDS[$name]=$!
done

status=0
for name in "${NAMES[@]}"; do
    if wait "${PIDS[$name]}"; then
        echo "fuzz_$name: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
            "$OUT/$name/log" | grep -o '[0-9]*$') runs)"
    else
        status=1
        echo "fuzz_$name: FAILED" >&2
        tail -n 40 "$OUT/$name/log" >&2
        for artifact in "$OUT/$name/artifacts"/*; do
            [ -e "$artifact" ] || continue
            mkdir -p "$ROOT/build-fuzz/artifacts"
            cp "$artifact" "$ROOT/build-fuzz/artifacts/"
            echo "  kept $(basename "$artifact") in build-fuzz/artifacts/" >&2
        done
    fi
done
exit $status
