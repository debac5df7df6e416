#!/usr/bin/env bash
# Lays out a sample installation in a private Wine prefix and runs the uninstaller on it, on the
# current display. Called by ./demo.sh uninstaller after the Windows build.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$ROOT/build-win32/bin/OmbrixUninstall.exe
[ -f "$EXE" ] || { echo "build the uninstaller first: cmake --build --preset win32" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
    echo "the uninstaller's windows need a display (DISPLAY is not set)" >&2
    exit 1
fi

WORK=${OMBRIX_DEMO_DIR:-$(mktemp -d /tmp/ombrix-demo.XXXXXX)}
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$WORK/home
mkdir -p "$HOME"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "preparing a Wine prefix in $WINEPREFIX (about half a minute)..."
    wineboot --init >/dev/null 2>&1
    wineserver -w
fi

c_drive=$WINEPREFIX/drive_c
app="$c_drive/Program Files/Sample Notes"
mkdir -p "$app/Data"
printf 'Sample Notes\r\n' >"$app/readme.txt"
printf 'settings\r\n' >"$app/Data/settings.ini"
cp "$EXE" "$app/OmbrixUninstall.exe"
definition="$app/ombrixun.dat"
# The definition file as an installation leaves it: UTF-16 LE with mark, CR LF, hidden, read-only.
sed 's/$/\r/' <<'DAT' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$definition"
<PROGRAMINFO>
NAME:Sample Notes
VERSION:2.0
REMPROGFOLDER:1
</PROGRAMINFO>
<UNINSTALLFILES>
C:\Program Files\Sample Notes\readme.txt
C:\Program Files\Sample Notes\Data\
</UNINSTALLFILES>
<MISCELLANEOUS>
LANGUAGEFORCE:AUTO
</MISCELLANEOUS>
DAT
wine cmd /c attrib +h +r "C:\\Program Files\\Sample Notes\\ombrixun.dat" >/dev/null 2>&1 || true

echo "sample installation: C:\\Program Files\\Sample Notes (in $WINEPREFIX)"
echo "starting the uninstaller as the system's uninstall entry would..."
status=0
wine "C:\\Program Files\\Sample Notes\\OmbrixUninstall.exe" \
    "C:\\Program Files\\Sample Notes\\ombrixun.dat" || status=$?
wineserver -w
echo "uninstaller ended with exit code $status"
