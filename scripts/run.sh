#!/usr/bin/env bash
# Sets up, builds and shows a recording: scripts/run.sh [FILE]. Without FILE a demo
# recording made by our writer is used.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
file=${1:-}
if [ -z "$file" ]; then
    file=build/demo/demo.msd
    mkdir -p build/demo
    build/tools/msdtool write demo "$file"
fi
build/tools/msdtool info "$file"
