#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# msdtool activity (its defaults) against ffmpeg's freezedetect (its defaults) on the same
# pictures: a recording of MINUTES (default 60) of a still scene whose 64x64 square moves
# from minute FROM to TO (20 to 30), stopping for a second every 20 s, and our decoded
# pictures of it (the y4m export, five minutes at a time, into one ffmpeg) for ffmpeg.
# Prints both sets of moving time and their Jaccard index (the goal: >= 0.95).
#   bench/activity-freezedetect.sh [MSDTOOL] [MINUTES] [FROM] [TO]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
msdtool=${1:-$here/../build/tools/msdtool}
minutes=${2:-60}
from=${3:-20}
to=${4:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/activity-freeze.XXXXXX")
trap 'rm -rf "$work"' EXIT
interval=80  # 12.5 pictures a second

mkfifo "$work/scene.y4m"
python3 "$here/activity_scene.py" "$work/scene.y4m" "$minutes" "$from" "$to" 25 2 1 20 &
"$msdtool" write video "$work/rec.msd" --y4m "$work/scene.y4m" --no-companions >/dev/null
wait

start=$(date +%s.%N)
"$msdtool" activity "$work/rec.msd" >"$work/ours.txt"
ours_s=$(echo "$(date +%s.%N) - $start" | bc)

# Our pictures, five minutes at a time, as one stream into ffmpeg: the header once.
total_ms=$((minutes * 60000))
mkfifo "$work/ours.y4m"
{
    for ((at = 0; at < total_ms; at += 300000)); do
        "$msdtool" export "$work/rec.msd" "$work/part.y4m" --start "$at" \
            --end $((at + 300000 - 1)) >/dev/null
        if ((at == 0)); then
            cat "$work/part.y4m"
        else
            tail -c +$(($(head -1 "$work/part.y4m" | wc -c) + 1)) "$work/part.y4m"
        fi
        rm -f "$work/part.y4m" "$work/part.y4m.timestamps"
    done
} >"$work/ours.y4m" &
ffmpeg -hide_banner -nostats -f yuv4mpegpipe -i "$work/ours.y4m" -vf freezedetect \
    -f null - 2>"$work/ffmpeg.txt"
wait
frames=$(grep -o 'frame= *[0-9]*' "$work/ffmpeg.txt" | tail -1 | tr -dc 0-9)
echo "ffmpeg read $frames pictures; the recording has $((total_ms / interval))"

python3 - "$work/ours.txt" "$work/ffmpeg.txt" "$total_ms" "$interval" "$ours_s" <<'PY'
import re, sys
ours_path, ffmpeg_path, total, interval, ours_s = sys.argv[1:]
total, interval = int(total), int(interval)
ours = [(int(a), int(b) + interval) for a, b in
        re.findall(r"^packet \d+ at (\d+) ms .* to packet \d+ at (\d+) ms", open(ours_path).read(), re.M)]
text = open(ffmpeg_path).read()
starts = [float(v) for v in re.findall(r"freeze_start: ([\d.]+)", text)]
ends = [float(v) for v in re.findall(r"freeze_end: ([\d.]+)", text)]
freezes = [(round(s * 1000), round(ends[i] * 1000) if i < len(ends) else total)
           for i, s in enumerate(starts)]
moving, at = [], 0
for s, e in freezes:
    if s > at:
        moving.append((at, s))
    at = max(at, e)
if at < total:
    moving.append((at, total))

def length(spans):
    return sum(e - s for s, e in spans)

def overlap(a, b):
    return sum(max(0, min(e1, e2) - max(s1, s2)) for s1, e1 in a for s2, e2 in b)

both = overlap(ours, moving)
union = length(ours) + length(moving) - both
jaccard = both / union if union else 1.0
show = lambda spans: ", ".join(f"{s / 1000:.2f}-{e / 1000:.2f} s" for s, e in spans) or "none"
print(f"ours ({len(ours)} stretches, {float(ours_s):.1f} s): {show(ours[:6])}{' ...' if len(ours) > 6 else ''}")
print(f"freezedetect moving ({len(moving)}): {show(moving[:6])}")
print(f"Jaccard {jaccard:.3f} (goal >= 0.95)")
PY
