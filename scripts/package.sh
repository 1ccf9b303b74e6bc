#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package quenvista_<version>_<arch>.deb with CPack and prints its path
# as the last line: scripts/package.sh [BUILD_DIR]
# Without BUILD_DIR a Release build without tests is made in build-package (warnings are
# not errors there: a newer compiler's new warning must not stop a package); a given build
# folder is brought up to date and packaged as it is configured (its binaries are stripped).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
if [ -f "$dir/CMakeCache.txt" ]; then
    cmake --build "$dir" -j "$(nproc)" >&2
else
    bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_WERROR=OFF >&2
fi
rm -f "$dir"/package/quenvista_*.deb
cpack --config "$dir/CPackConfig.cmake" -B "$dir/package" >/dev/null
deb=("$dir"/package/quenvista_*.deb)
[ -f "${deb[0]}" ] || { echo "package: cpack wrote no package" >&2; exit 1; }
echo "${deb[0]}"
