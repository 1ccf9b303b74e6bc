#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's icon, ui/resources/icons/quenvista.svg, in the sizes of the desktop's
# icon theme with rsvg-convert: scripts/make-icons.sh [--check]
# The pictures are kept in ui/resources/icons/ (the window uses them too; the theme also gets
# the SVG itself). With --check nothing is written: the kept pictures are compared with fresh
# renderings and read back by pngcheck; the exit status is 1 when one differs, is damaged or
# is not transparent around the drawing.
set -euo pipefail
cd "$(dirname "$0")/.."

icon_folder=ui/resources/icons
drawing=$icon_folder/quenvista.svg
sizes=(16 32 48 64 128 256)

draw() {
    local size=$1 target=$2 rendered
    rendered=$(mktemp --suffix=.png)
    rsvg-convert --width "$size" --height "$size" --output "$rendered" "$drawing"
    # Without chunks of time, so that the same drawing gives the same bytes.
    convert "$rendered" -strip -define png:exclude-chunks=date,time "PNG32:$target"
    rm -f "$rendered"
}

if [ "${1:-}" != --check ]; then
    for size in "${sizes[@]}"; do
        draw "$size" "$icon_folder/quenvista-$size.png"
    done
    exit 0
fi

command -v rsvg-convert >/dev/null || { echo "make-icons: rsvg-convert is missing (librsvg2-bin)"; exit 1; }
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
status=0
for size in "${sizes[@]}"; do
    kept=$icon_folder/quenvista-$size.png
    draw "$size" "$fresh/$size.png"
    if ! pngcheck -q "$kept" >/dev/null; then
        echo "make-icons: $kept: damaged"
        status=1
        continue
    fi
    geometry=$(identify -format '%wx%h' "$kept")
    corner=$(convert "$kept" -format '%[fx:p{0,0}.a]' info:)
    # Another librsvg may round an edge pixel otherwise.
    differing=$(compare -metric AE -fuzz 3% "$kept" "$fresh/$size.png" null: 2>&1 || true)
    if [ "$geometry" != "${size}x${size}" ] || [ "$corner" != 0 ] || [ "$differing" != 0 ]; then
        echo "make-icons: $kept: ${geometry}, corner alpha $corner, $differing pixels differ from $drawing"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "make-icons: ${#sizes[@]} icons match their drawing"
exit "$status"
