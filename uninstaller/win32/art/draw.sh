#!/usr/bin/env bash
# Draws the uninstaller's pictures with ImageMagick; the results are committed beside this
# script. Run it again after changing a drawing.
#   win7question.png / win7info.png   48x48, modern look (over the white band)
#   xpquestion.png / xpinfo.png       48x48, classic look (over the window colour)
#   mainsetup.ico                     16, 24, 32 and 48 pixels: a box with an arrow leaving it
set -euo pipefail
cd "$(dirname "$0")"
FONT=DejaVu-Sans-Bold

# A round badge with a glyph: colour at the top, colour at the bottom, glyph, glyph offset.
badge() {
    local out=$1 top=$2 bottom=$3 glyph=$4 size=$5 shine=$6
    convert -size 192x192 xc:none \
        \( -size 192x192 gradient:"$top"-"$bottom" \) \
        \( -size 192x192 xc:black -fill white -draw 'circle 96,96 96,10' \) \
        -delete 0 -alpha off -compose CopyOpacity -composite \
        \( -size 192x192 xc:none -fill none -stroke 'rgba(0,0,0,0.35)' -strokewidth 6 \
            -draw 'circle 96,96 96,12' \) -compose Over -composite \
        \( -size 192x192 xc:none -stroke none -fill "$shine" \
            -draw 'ellipse 96,62 62,34 0,360' \) -compose Over -composite \
        -font "$FONT" -pointsize "$size" -fill white -stroke none -gravity center \
        -annotate +0+6 "$glyph" \
        -filter Lanczos -resize 48x48 -strip PNG32:"$out"
}

badge win7question.png '#4f9be8' '#1c5fb8' '?' 132 'rgba(255,255,255,0.30)'
badge win7info.png '#4f9be8' '#1c5fb8' 'i' 136 'rgba(255,255,255,0.30)'
# Classic look: flat, no shine.
badge xpquestion.png '#3a78d0' '#3a78d0' '?' 132 'rgba(255,255,255,0)'
badge xpinfo.png '#3a78d0' '#3a78d0' 'i' 136 'rgba(255,255,255,0)'

# The program icon: a brown carton, its lid open, a green arrow rising out of it.
convert -size 256x256 xc:none \
    -fill '#b5833f' -stroke '#6b4a1e' -strokewidth 8 -draw 'polygon 40,110 216,110 200,236 56,236' \
    -fill '#d9a560' -draw 'polygon 40,110 128,80 216,110 128,140' \
    -fill '#2e9e46' -stroke '#1d6b2e' -strokewidth 8 \
    -draw 'polygon 128,8 200,84 158,84 158,150 98,150 98,84 56,84' \
    -strip /tmp/ombrix-icon-256.png
convert /tmp/ombrix-icon-256.png -define icon:auto-resize=48,32,24,16 mainsetup.ico
rm -f /tmp/ombrix-icon-256.png
