#!/usr/bin/env bash
# The README's strip of screenshots: plays app/tests/screens/screens.flow, which visits every
# screen of the app, on the demo club (db/demo, its day fixed so the pictures come out the same)
# and lays the shots out in one picture.
#
#   scripts/readme-screens.sh [OUT.png]    default: docs/screens.png
#
# Needs a built tree (build/bin/vorelia-flow) and ImageMagick; the flow runner starts its own
# MariaDB unless VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD name one.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/docs/screens.png}
FLOW_RUNNER=${VORELIA_FLOW:-$ROOT/build/bin/vorelia-flow}
DAY=2024-03-12

WORK=$(mktemp -d /tmp/vorelia-screens.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/pictures" "$WORK/shots"

"$ROOT/db/demo/draw-pictures.sh" "$WORK/pictures"
{
    VORELIA_DEMO_TODAY=$DAY python3 "$ROOT/db/demo/generate.py" sql "$WORK/pictures" aurora
    printf "\nUPDATE tavrion.tb_clubes SET BC_NOME = 'Clube Aurora', BM_LOGO = 0x%s"`
           `" WHERE BC_BD = 'clube_teste';\n" \
        "$(od -An -v -tx1 "$WORK/pictures/aurora-logo.png" | tr -d ' \n')"
} >"$WORK/demo.sql"
cp "$ROOT/app/tests/screens/screens.flow" "$WORK/"
"$FLOW_RUNNER" --shots "$WORK/shots" "$WORK/screens.flow"

mkdir -p "$(dirname "$OUT")"
montage "$WORK"/shots/[0-9]*.png -tile 8x -geometry 180x272+4+4 -background white "$OUT"
echo "wrote $OUT"
