#!/usr/bin/env bash
# The question window while one file call of the uninstall does not come back. A registry
# instruction takes its data from a file that is a named pipe: this script holds the pipe open
# for writing and writes nothing, so the engine's read of it waits until the script lets it go.
# Meanwhile the window ("Please wait..." over its bar) must answer a message, repaint and move;
# then the read ends (an empty file: the instruction keeps its own data) and the uninstall
# finishes as usual.
#
#   slow-file-call.sh WIN32_BIN_DIR PREPARED_PREFIX
#
# The prefix is one that ombrix-case prepared (the cases' one, which this does not change).
set -euo pipefail
BIN=$1
BASE=$2
WORK=$(mktemp -d /tmp/ombrix-case.XXXXXX)
XVFB_PID=
WRITER_PID=
UNINSTALLER_PID=
cleanup() {
    if [ -n "$WRITER_PID" ]; then kill "$WRITER_PID" 2>/dev/null || true; fi
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
    if [ -n "$UNINSTALLER_PID" ]; then wait "$UNINSTALLER_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A copy of the prefix: Wine's own programs in the system folders as hard links (never written
# in place), everything else copied, as the case runner makes it.
cp -al "$BASE" "$WORK/prefix"
find "$WORK/prefix" -type f -links +1 ! -path '*/drive_c/windows/system32/*' \
    ! -path '*/drive_c/windows/syswow64/*' -print0 |
    while IFS= read -r -d '' file; do
        cp -p "$file" "$file.copy"
        mv "$file.copy" "$file"
    done
export WINEPREFIX=$WORK/prefix HOME=$WORK/home WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$HOME"

APP="$WINEPREFIX/drive_c/Slow App"
mkdir -p "$APP" "$WINEPREFIX/drive_c/Tools"
echo app >"$APP/app.exe"
mkfifo "$APP/data.txt"
python3 - "$APP/ombrixun.dat" <<'PY'
import sys
definition = ("<PROGRAMINFO>\r\nNAME:Slow App\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n"
              "<UNINSTALLFILES>\r\nC:\\Slow App\\*.*<RECURSIVE>\r\n</UNINSTALLFILES>\r\n"
              "<REGISTRY>\r\nSETKEYVALUE:HKEY_CURRENT_USER\\Software\\OmbrixCase\\Slow"
              "<VALUE>v<TO>own data<USING>C:\\Slow App\\data.txt\r\n</REGISTRY>\r\n")
with open(sys.argv[1], "wb") as out:
    out.write(b"\xff\xfe" + definition.encode("utf-16-le"))
PY
cp "$BIN/OmbrixUninstall.exe" "$BIN/ombrix-press.exe" "$WINEPREFIX/drive_c/Tools/"

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ XVFB_PID <&3
read -r DISPLAY_NUMBER <&3
export DISPLAY=:$DISPLAY_NUMBER
wineserver -p
# The instruction sets a value of a key that is there.
wine reg add 'HKCU\Software\OmbrixCase\Slow' /v v /d installed /f >/dev/null 2>&1

# Opening the pipe for writing returns once the engine has opened it to read: from then on its
# read waits for the writer, which leaves only when told to.
(
    exec 7>"$APP/data.txt"
    touch "$WORK/opened"
    while [ ! -e "$WORK/release" ]; do sleep 0.1; done
) &
WRITER_PID=$!

press() {
    wine 'C:\Tools\ombrix-press.exe' "$@" | tr -d '\r'
}

# Working mode straight away (no launcher): the question window of the program folder.
wine 'C:\Tools\OmbrixUninstall.exe' 'C:\Slow App\ombrixun.dat' /PP >/dev/null 2>&1 &
UNINSTALLER_PID=$!
press press UninstQuestion cmdUninstallYes >"$WORK/press.txt" || fail "no question window"
for _ in $(seq 600); do
    [ -e "$WORK/opened" ] && break
    sleep 0.1
done
[ -e "$WORK/opened" ] || fail "the uninstall never read the pipe"

answered=0
press answers UninstQuestion | tee "$WORK/answers.txt" || answered=$?
# Wine deletes no pipe: it goes before the removal comes to it (open ends keep working).
rm "$APP/data.txt"
touch "$WORK/release"
wait "$WRITER_PID" || true
WRITER_PID=
[ "$answered" -eq 0 ] ||
    fail "the question window did not answer, repaint and move while a file call was under way"

if ! press press UninstallComplete Command1 >"$WORK/complete.txt"; then
    cat "$WORK/complete.txt"
    ls -la "$APP"
    fail "no completion window after the read"
fi
wait "$UNINSTALLER_PID" || true
UNINSTALLER_PID=
[ ! -e "$APP/app.exe" ] || fail "app.exe is still there"
wine reg query 'HKCU\Software\OmbrixCase\Slow' /v v 2>/dev/null | tr -d '\r' | grep -q 'own data' ||
    fail "the registry instruction did not keep its own data"
echo "PASS: the question window answered, repainted and moved while a file read waited"
