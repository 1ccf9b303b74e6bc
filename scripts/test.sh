#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the ordinary build, its Debian
# package installed, checked and removed again, a clang build whose thread-safety
# analysis checks the lock annotations and in which the same suites run under
# AddressSanitizer and UndefinedBehaviorSanitizer and every fuzz target runs for a short
# while, then the engine, audio and window suites under ThreadSanitizer. Every build here treats
# warnings as errors (QV_WERROR); a user's build does not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen QUENVISTA_AUDIO=null

# Each ctest run is also kept in a log, so the last line can sum up all three builds.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Each stage says when it starts and how much processor time the stages before it took
# (all processes, as `times` counts them), so that a slow or busy machine's log shows where
# the time went.
stage() {
    times >"$logs/times"
    local cpu
    cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } }
        END { printf "%d", s }' "$logs/times")
    echo "== $* (at $((SECONDS / 60)) min $((SECONDS % 60)) s, processor time so far ${cpu} s)"
}
# Two tests per core: many suites wait on the clock (playback at the recorded pace, the
# window's timers, spawned programs), so a test per core leaves the cores idle for a third
# of the time.
# tesseract (the burn-in test's OCR) spins its OpenMP threads while they wait for each
# other: with the cores shared by other tests, one band of 640 x 360 pixels took over a
# minute of processor time instead of a tenth of a second; one thread reads it as well.
# Only the tests get the limit: nproc obeys it too, and the builds must not.
run_ctest() {
    local name=$1
    shift
    OMP_THREAD_LIMIT=1 ctest "$@" --output-on-failure -j "$((jobs * 2))" 2>&1 | tee "$logs/$name.log"
}

stage "format: every C++ file as .clang-format lays it out"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' '*.h.in'
else
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print0
fi | xargs -0 clang-format --dry-run -Werror
echo "format: ok"

# Line tables only (-g1, -gline-tables-only): backtraces and sanitizer reports still name
# file and line, and a two-core machine compiles a tenth faster than with full -g.
release_flags="-O2 -g1 -DNDEBUG"

stage "build (RelWithDebInfo)"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON -DQV_BUILD_BENCH=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$release_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$release_flags"
run_ctest plain --test-dir build

stage "package: the ordinary build as a Debian package, installed, checked, removed"
bash scripts/package-check.sh build

# The clang build's thread-safety analysis checks the lock annotations at compile time
# (-Wthread-safety -Werror), and every suite runs under AddressSanitizer and
# UndefinedBehaviorSanitizer. -O1 keeps the sanitized suites quick without losing their checks.
stage "build (clang, address,undefined, thread-safety analysis)"
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DQV_WERROR=ON -DQV_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest asan --test-dir build-asan

# The fuzz targets have a clang build of their own, with the same sanitizers and libFuzzer's
# coverage: that coverage (every comparison calls out) made the suites above run two to
# three times slower, and only the core under the targets needs it; fuzz.sh builds just the
# targets and what they link.
stage "fuzz: 30 seconds per target on its corpus"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DQV_WERROR=ON -DQV_BUILD_FUZZ=ON \
    -DQV_BUILD_UI=OFF -DQV_BUILD_TESTS=OFF >/dev/null
bash scripts/fuzz.sh -b build-fuzz -t 30 -j "$jobs"

stage "build (thread): the engine, audio and window suites"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$release_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$release_flags" \
    -DQV_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs" --target test_engine test_audio test_ui
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    run_ctest tsan --test-dir build-tsan -L '^(engine|audio|ui)$'

stage "done"
# Any failure has ended the script above, so every test counted here passed.
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$logs"/*.log |
    awk '{ total += $1 } END { print total + 0 }')
echo "test.sh: done in $((SECONDS / 60)) min $((SECONDS % 60)) s"
echo "tests: $passed passed, 0 failed"
