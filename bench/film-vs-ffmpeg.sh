#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Our film export against ffmpeg encoding the same pictures with the same settings:
# `msdtool export REC OUT.mp4 -j N` (x264 medium, CRF 18, yuv420p) against
# `ffmpeg -threads N -i REC.y4m -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p`, and
# `msdtool export REC OUT.mkv` (FFV1 level 3, 4 slices, slice CRCs, every picture a key)
# against the same FFV1 options of ffmpeg. REC.y4m is our own y4m export of the recording,
# so both encode the same pictures; each is a whole process, run in turn ROUNDS times, and
# the medians are compared (ours / ffmpeg's time: at most 1.25 means at least 0.8 of its
# speed).
#   bench/film-vs-ffmpeg.sh [MSDTOOL] [SECONDS] [THREADS] [ROUNDS]
# (defaults: this build's msdtool, 300 s of the synthetic scene at 640x480 and 40 ms a
# picture, 4 threads, 3 rounds).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
msdtool=${1:-$here/../build/tools/msdtool}
seconds=${2:-300}
threads=${3:-4}
rounds=${4:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/film-ffmpeg.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$msdtool" write video "$work/rec.msd" --synthetic "$seconds" >/dev/null
"$msdtool" export "$work/rec.msd" "$work/rec.y4m" >/dev/null

elapsed() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
x264=(-c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p)
ffv1=(-c:v ffv1 -level 3 -g 1 -slices 4 -slicecrc 1)
declare -a ours_mp4 theirs_mp4 ours_mkv theirs_mkv
for ((i = 0; i < rounds; i++)); do
    ours_mp4+=("$(elapsed "$msdtool" export "$work/rec.msd" "$work/ours.mp4" -j "$threads")")
    theirs_mp4+=("$(elapsed ffmpeg -y -threads "$threads" -i "$work/rec.y4m" "${x264[@]}" \
        -threads "$threads" "$work/theirs.mp4")")
    ours_mkv+=("$(elapsed "$msdtool" export "$work/rec.msd" "$work/ours.mkv" -j "$threads")")
    theirs_mkv+=("$(elapsed ffmpeg -y -threads "$threads" -i "$work/rec.y4m" "${ffv1[@]}" \
        -threads "$threads" "$work/theirs.mkv")")
done
pictures=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames -of csv=p=0 "$work/ours.mkv")
row() {
    local name=$1 ours=$2 theirs=$3
    printf '%-5s %6d pictures  msdtool %7.2f s (%6.1f/s)  ffmpeg %7.2f s (%6.1f/s)  ratio %.2f\n' \
        "$name" "$pictures" "$ours" "$(echo "$pictures / $ours" | bc -l)" "$theirs" \
        "$(echo "$pictures / $theirs" | bc -l)" "$(echo "$ours / $theirs" | bc -l)"
}
echo "threads $threads, $rounds rounds, medians"
row mp4 "$(median "${ours_mp4[@]}")" "$(median "${theirs_mp4[@]}")"
row mkv "$(median "${ours_mkv[@]}")" "$(median "${theirs_mkv[@]}")"
