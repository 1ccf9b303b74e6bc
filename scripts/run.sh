#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and opens the player on a recording: scripts/run.sh [FILE]. Without FILE a
# demo recording made by our writer is used. Without a display it shows what msdtool info
# says of the recording and how to run the player under xvfb-run (and which package to
# install for it when it is missing), and exits 1.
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
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    build/tools/msdtool info "$file"
    echo "run.sh: no display to open the player on; run it under a virtual one:" >&2
    if ! command -v xvfb-run >/dev/null; then
        sudo_hint=
        [ "$(id -u)" -eq 0 ] || sudo_hint="sudo "
        echo "  ${sudo_hint}apt-get install xvfb xauth    # xvfb-run is in the package xvfb" >&2
    fi
    echo "  xvfb-run -a -s '-screen 0 1280x1024x24' build/ui/quenvista --size=L $(printf '%q' "$file")" >&2
    exit 1
fi
exec build/ui/quenvista "$file"
