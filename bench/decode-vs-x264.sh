#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One core: `msdtool verify -j 1` of a recording against `ffmpeg -threads 1` decoding the
# same pictures coded by x264 at its fastest preset (ultrafast). The x264 input is made
# from our own y4m export of the recording, so both decode the same pictures; each is a
# whole process, run in turn ROUNDS times, and the medians are compared.
#   bench/decode-vs-x264.sh [MSDTOOL] [SECONDS] [ROUNDS] [OTHER_MSDTOOL]
# (defaults: this build's msdtool, 300 s of the synthetic scene at 80 ms a picture, 7);
# OTHER_MSDTOOL (an older build, say) runs in the same turns, on the same recording.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
msdtool=${1:-$here/../build/tools/msdtool}
seconds=${2:-300}
rounds=${3:-7}
other=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/decode-x264.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$msdtool" write video "$work/rec.msd" --synthetic "$seconds" --interval 80 >/dev/null
"$msdtool" export "$work/rec.msd" "$work/rec.y4m" >/dev/null
ffmpeg -hide_banner -loglevel error -i "$work/rec.y4m" -c:v libx264 -preset ultrafast \
    "$work/x264.mkv"
rm -f "$work/rec.y4m" "$work/rec.y4m.timestamps"
pictures=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames -of csv=p=0 "$work/x264.mkv")

elapsed() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
ours=()
theirs=()
others=()
for ((i = 0; i < rounds; i++)); do
    ours+=("$(elapsed "$msdtool" verify "$work/rec.msd" -j 1)")
    theirs+=("$(elapsed ffmpeg -threads 1 -i "$work/x264.mkv" -f null -)")
    if [ -n "$other" ]; then
        others+=("$(elapsed "$other" verify "$work/rec.msd" -j 1)")
    fi
done
python3 - "$pictures" "${ours[*]}" "${theirs[*]}" "${others[*]}" \
    "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import statistics, sys
pictures, ours, theirs, others, load = sys.argv[1:]
runs = lambda text: [float(v) for v in text.split()]
show = lambda values: ", ".join(f"{v:.2f}" for v in values)
ours, theirs, others = runs(ours), runs(theirs), runs(others)
o, t = statistics.median(ours), statistics.median(theirs)
print(f"{pictures} pictures 640x480, medians of {len(ours)} interleaved runs, load {load} at the end")
print(f"msdtool verify -j 1:               {o:.2f} s ({show(ours)})")
print(f"ffmpeg -threads 1, x264 ultrafast: {t:.2f} s ({show(theirs)})")
print(f"ratio (their time / ours): {t / o:.2f} (goal >= 1.0)")
if others:
    b = statistics.median(others)
    print(f"the other msdtool, verify -j 1:    {b:.2f} s ({show(others)}): ratio {t / b:.2f}")
PY
