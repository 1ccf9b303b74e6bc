#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs each for a
# while on its committed corpus:
#   scripts/fuzz.sh [-b BUILD_DIR] [-t SECONDS] [-j PARALLEL] [--seeds] [--minimise] [TARGET...]
# -b       an existing clang build configured with -DQV_BUILD_FUZZ=ON (scripts/test.sh's
#          own, with its flags) instead of build-fuzz; its targets are brought up to date
# -t       seconds per target (default 60); -j targets run at once (default: half the cores)
# --seeds  first add the writer-made seeds to the committed corpora (tests/fuzz/corpus/)
# --minimise  instead of a run: merge what earlier runs found (finds up to 8 KB) into the
#          committed corpora, minimised
# New inputs go to build-fuzz/fuzz/TARGET/corpus, crashes and logs to build-fuzz/fuzz/TARGET/;
# the committed corpora are only read unless --seeds or --minimise is given.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
parallel=$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))
build=build-fuzz
given_build=0
seeds=0
minimise=0
targets=()
while [ $# -gt 0 ]; do
    case $1 in
        -b) build=$2; given_build=1; shift 2 ;;
        -t) seconds=$2; shift 2 ;;
        -j) parallel=$2; shift 2 ;;
        --seeds) seeds=1; shift ;;
        --minimise) minimise=1; shift ;;
        -h|--help) sed -n '3,14p' "$0"; exit 0 ;;
        -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

if [ "$given_build" -eq 1 ]; then
    grep -q '^QV_BUILD_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null ||
        { echo "fuzz: $build is not configured with -DQV_BUILD_FUZZ=ON" >&2; exit 2; }
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DQV_BUILD_FUZZ=ON -DQV_BUILD_UI=OFF -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >/dev/null
fi
if [ ${#targets[@]} -eq 0 ]; then
    shopt -s nullglob
    for source in tests/fuzz/*Fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
# Only the targets and what they link: the rest of the tree is not needed here.
build_targets=("${targets[@]}")
[ "$seeds" -eq 0 ] || build_targets+=(MakeSeeds)
cmake --build "$build" -j "$(nproc)" --target "${build_targets[@]}" >/dev/null
if [ "$seeds" -eq 1 ]; then
    "$build/tests/fuzz/MakeSeeds" tests/fuzz/corpus
fi

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Whole playbacks run threads and decode many pictures per input: they get longer.
timeout_of() {
    case $1 in
        PlaybackFuzz|CompanionFuzz|DirectoryFuzz|GstDemuxFuzz) echo 10 ;;
        *) echo 5 ;;
    esac
}

# A target that reads another target's inputs starts from that target's corpus too.
shared_corpus_of() {
    case $1 in
        SymbolDecodingFuzz) echo tests/fuzz/corpus/VideoDecoderFuzz ;;
        GstDemuxFuzz) echo tests/fuzz/corpus/DirectoryFuzz ;;
    esac
}

run_target() {
    local target=$1 out=$build/fuzz/$1 status=0
    mkdir -p "$out/corpus" tests/fuzz/corpus/"$target"
    rm -f "$out/status"
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout="$(timeout_of "$target")" \
        -rss_limit_mb=2048 -dict=tests/fuzz/msd.dict -print_final_stats=1 -artifact_prefix="$out/" \
        "$out/corpus" tests/fuzz/corpus/"$target" $(shared_corpus_of "$target") >"$out/log" 2>&1 ||
        status=$?
    echo "$status" >"$out/status"
}

# The committed corpus becomes the smallest set that keeps the coverage of what it held
# and of the new finds of at most 8 KB (larger finds would bloat the repository).
minimise_corpus() {
    local target=$1 out=$build/fuzz/$1 merged candidates
    mkdir -p "$out/corpus"
    merged=$(mktemp -d)
    candidates=$(mktemp -d)
    find "$out/corpus" -type f -size -8k -exec cp {} "$candidates/" \;
    "$build/tests/fuzz/$target" -merge=1 -timeout="$(timeout_of "$target")" -rss_limit_mb=2048 \
        "$merged" tests/fuzz/corpus/"$target" "$candidates" >>"$out/log" 2>&1
    rm -rf tests/fuzz/corpus/"$target" "$candidates"
    mv "$merged" tests/fuzz/corpus/"$target"
    chmod 755 tests/fuzz/corpus/"$target"
}

if [ "$minimise" -eq 1 ]; then
    for target in "${targets[@]}"; do
        minimise_corpus "$target"
        echo "fuzz: $target corpus: $(ls tests/fuzz/corpus/"$target" | wc -l) inputs"
    done
    exit 0
fi

for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    echo "fuzz: $target for ${seconds}s"
    run_target "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
    [ "$(cat "$build/fuzz/$target/status")" = 0 ] || failed+=("$target")
done

for target in "${targets[@]}"; do
    out=$build/fuzz/$target
    stats=$(grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$out/log" | tr '\n' ' ')
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$out/log" | tail -1 || true)
    echo "fuzz: $target: $cov $stats"
done
if [ ${#failed[@]} -gt 0 ]; then
    for target in "${failed[@]}"; do
        echo "fuzz: $target FAILED; the end of $build/fuzz/$target/log:" >&2
        grep -v -E '^#[0-9]+' "$build/fuzz/$target/log" | tail -40 >&2
    done
    exit 1
fi
