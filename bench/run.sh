#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release, runs them side by side and prints one table: our
# figure, the peer or limit measured in the same run, and their ratio.
#   bench/run.sh [REPETITIONS] [FILTER]     (defaults: 15 repetitions, every benchmark)
# Repetitions of all benchmarks of a program are interleaved at random, so a burst of
# load on this shared machine hits ours and the peer alike; the table uses medians.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-15}
filter=${2:-.}
bash scripts/setup.sh

dir=build-bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON \
    -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target benchmarks >/dev/null

# Fixtures go to memory where it can be had, so disk writeback does not blur the figures.
if [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
results="$dir/results"
rm -rf "$results"
mkdir -p "$results"
# The programs of today's bench/*.cpp: an old binary left in the build folder is skipped.
for source in bench/*.cpp; do
    name=$(basename "$source" .cpp)
    program="$dir/bench/$name"
    [ -x "$program" ] || continue
    echo "running $name" >&2
    "$program" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json >"$results/$name.log" 2>&1 ||
        echo "$name failed or ran nothing: see $results/$name.log" >&2
done
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) CPUs," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/report.py "$results"/*.json
