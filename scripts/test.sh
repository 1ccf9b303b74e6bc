#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the ordinary build, then the
# same suites under AddressSanitizer and UndefinedBehaviorSanitizer, the engine, audio and
# window suites under ThreadSanitizer, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen QUENVISTA_AUDIO=null

echo "== build (RelWithDebInfo)"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build (address,undefined)"
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== build (thread): the engine, audio and window suites"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs" --target test_engine test_audio test_ui
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L '^(engine|audio|ui)$'

echo "== fuzz: 30 seconds per target on its corpus"
bash scripts/fuzz.sh -t 30 -j "$jobs"
