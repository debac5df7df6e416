#!/usr/bin/env bash
# The question window while the uninstaller removes a large installation under Wine: how fast it
# answers, repaints and moves, and how its progress bar moves, against the same window idle.
#
#   bench/uninstaller/responsiveness.sh [FOLDERS [FILES_PER_FOLDER]]     (default 2000 x 10)
#
# Needs the native and the win32 build (build/, build-win32/), Wine and Xvfb. The Wine prefix is
# prepared by ombrix-case once (kept in $OMBRIX_BENCH_PREFIX, default /tmp/ombrix-bench-prefix).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
FOLDERS=${1:-2000}
PER_FOLDER=${2:-10}
BIN=$ROOT/build-win32/bin
BASE=${OMBRIX_BENCH_PREFIX:-/tmp/ombrix-bench-prefix}
WORK=$(mktemp -d /tmp/ombrix-bench.XXXXXX)
XVFB_PID=
cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

"$ROOT/build/bin/ombrix-case" --exe "$BIN/OmbrixUninstall.exe" --prefix "$BASE" \
    "$ROOT/uninstaller/tests/cases/no-definition" >/dev/null
cp -a "$BASE" "$WORK/prefix"
export WINEPREFIX=$WORK/prefix HOME=$WORK/home WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$HOME"

# The installation: FOLDERS folders of PER_FOLDER files each below the program folder, removed by
# one recursive entry; the definition file beside them.
APP="$WINEPREFIX/drive_c/Program Files (x86)/Big App"
python3 - "$APP" "$FOLDERS" "$PER_FOLDER" <<'PY'
import os, sys
app, folders, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for d in range(folders):
    folder = os.path.join(app, "data", "d%04d" % d)
    os.makedirs(folder, exist_ok=True)
    for f in range(per):
        with open(os.path.join(folder, "f%02d.dat" % f), "wb") as out:
            out.write(b"x" * 64)
definition = ("<PROGRAMINFO>\r\nNAME:Big App\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n"
              "<UNINSTALLFILES>\r\nC:\\Program Files (x86)\\Big App\\*.*<RECURSIVE>\r\n"
              "</UNINSTALLFILES>\r\n")
with open(os.path.join(app, "ombrixun.dat"), "wb") as out:
    out.write(b"\xff\xfe" + definition.encode("utf-16-le"))
PY
mkdir -p "$WINEPREFIX/drive_c/Tools"
cp "$BIN/OmbrixUninstall.exe" "$BIN/ombrix-watch.exe" "$BIN/ombrix-press.exe" \
    "$WINEPREFIX/drive_c/Tools/"

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ XVFB_PID <&3
read -r DISPLAY_NUMBER <&3
export DISPLAY=:$DISPLAY_NUMBER
wineserver -p
echo "files: $((FOLDERS * PER_FOLDER)) in $FOLDERS folders"

# Working mode straight away (no launcher): the question window of the program folder.
wine 'C:\Tools\OmbrixUninstall.exe' 'C:\Program Files (x86)\Big App\ombrixun.dat' /PP \
    >/dev/null 2>&1 &
UNINSTALLER=$!
start=$(date +%s.%N)
wine 'C:\Tools\ombrix-watch.exe' UninstQuestion cmdUninstallYes | tr -d '\r' | tee "$WORK/watch"
wine 'C:\Tools\ombrix-press.exe' press UninstallComplete Command1 >/dev/null 2>&1 || true
wait "$UNINSTALLER" || true
end=$(date +%s.%N)
left=$( (find "$APP" -type f 2>/dev/null || true) | wc -l)
echo "uninstall-s	$(echo "$end - $start" | bc)"
echo "files-left	$left"
idle=$(awk -F'\t' '$1=="idle-answer-ms"{print $2}' "$WORK/watch")
worst=$(awk -F'\t' '$1=="answer-max-ms"{print $2}' "$WORK/watch")
echo "answer ratio (worst while removing / idle): $(echo "scale=1; $worst / ($idle + 1)" | bc)"
