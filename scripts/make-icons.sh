#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the program's icon in the sizes of the desktop's icon theme, without the grey square
# it was drawn on: scripts/make-icons.sh [--check]
# The pictures are kept in ui/resources/icons/ (the window uses them too). With --check
# nothing is written: the kept pictures are compared with fresh ones and read back by
# pngcheck; the exit status is 1 when one differs, is damaged or is not transparent.
set -euo pipefail
cd "$(dirname "$0")/.."

source_folder=ui/resources
icon_folder=ui/resources/icons
# The grey behind the drawing; it appears nowhere inside it.
background='#C0C0C0'
# Each size from the drawing that divides it, enlarged pixel by pixel.
sizes=(16:icon210_16.png 32:icon210_32.png 48:icon210_16.png 64:icon210_32.png
    128:icon210_32.png 256:icon210_32.png)

draw() {
    local size=$1 source=$2 target=$3
    convert "$source_folder/$source" -alpha set -transparent "$background" \
        -filter point -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "PNG32:$target"
}

if [ "${1:-}" != --check ]; then
    mkdir -p "$icon_folder"
    for entry in "${sizes[@]}"; do
        draw "${entry%%:*}" "${entry#*:}" "$icon_folder/quenvista-${entry%%:*}.png"
    done
    exit 0
fi

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
status=0
for entry in "${sizes[@]}"; do
    size=${entry%%:*}
    kept=$icon_folder/quenvista-$size.png
    draw "$size" "${entry#*:}" "$fresh/$size.png"
    if ! pngcheck -q "$kept" >/dev/null; then
        echo "make-icons: $kept: damaged"
        status=1
        continue
    fi
    geometry=$(identify -format '%wx%h' "$kept")
    corner=$(convert "$kept" -format '%[fx:p{0,0}.a]' info:)
    differing=$(compare -metric AE "$kept" "$fresh/$size.png" null: 2>&1 || true)
    if [ "$geometry" != "${size}x${size}" ] || [ "$corner" != 0 ] || [ "$differing" != 0 ]; then
        echo "make-icons: $kept: ${geometry}, corner alpha $corner, $differing pixels differ"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "make-icons: ${#sizes[@]} icons match their drawing"
exit "$status"
