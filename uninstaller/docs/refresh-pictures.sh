#!/usr/bin/env bash
# The README's pictures of the uninstaller's windows are screenshots that cases take with `shot`
# under Wine. This plays those cases again and keeps their pictures, cut to the windows, in
# uninstaller/docs/windows/. Needs the native and the win32 build.
#
#   uninstaller/docs/refresh-pictures.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CASES=(question-no question-yes no-definition remaining-files-delete windows-german
       windows-russian windows-japanese system-files-restore system-files-keep)
PICTURES=(question-english question-working no-definition-notice remaining-files
          remaining-files-confirm completion question-german remaining-files-german
          completion-german question-russian remaining-files-russian
          remaining-files-confirm-russian completion-russian question-japanese
          remaining-files-japanese completion-japanese system-files system-files-german)
SHOTS=$(mktemp -d /tmp/ombrix-pictures.XXXXXX)
trap 'rm -rf "$SHOTS"' EXIT
"$ROOT/build/bin/ombrix-case" --exe "$ROOT/build-win32/bin/OmbrixUninstall.exe" --shots "$SHOTS" \
    "${CASES[@]/#/$ROOT/uninstaller/tests/cases/}"
for name in "${PICTURES[@]}"; do
    # The screen is black around the windows. Without the time stamps, a picture's file changes
    # only when its window does.
    convert "$SHOTS/$name.png" -trim +repage -strip -define png:exclude-chunks=date,time \
        "$ROOT/uninstaller/docs/windows/$name.png"
done
