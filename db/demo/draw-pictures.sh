#!/usr/bin/env bash
# Draws the demo's pictures with ImageMagick into DIR: round avatars with initials for the
# members and the club logos, as generate.py lists them.
#
#   db/demo/draw-pictures.sh DIR
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
DIR=${1:?usage: draw-pictures.sh DIR}
python3 "$HERE/generate.py" photos "$DIR" |
    while read -r file colour initials; do
        printf '%s\0%s\0%s\0' "$file" "$colour" "$initials"
    done |
    xargs -0 -n 3 -P "$(nproc)" sh -c 'convert -size 96x96 xc:none -fill "$1" \
        -draw "circle 48,48 48,1" -font DejaVu-Sans-Bold -pointsize 38 -fill white \
        -gravity center -annotate 0 "$2" "$0"'
