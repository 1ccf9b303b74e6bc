#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package quenvista_<version>_<arch>.deb with CPack and prints its path
# as the last line: scripts/package.sh [BUILD_DIR]
# Without BUILD_DIR a Release build without tests is made in build-package with Debian's
# hardening flags from dpkg-buildflags (warnings are not errors there: a newer compiler's new
# warning must not stop a package); a given build folder is brought up to date and packaged
# as it is configured (its binaries are stripped).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    dir=$1
    cmake --build "$dir" -j "$(nproc)" >&2
else
    dir=build-package
    # CMake takes no CPPFLAGS: the preprocessor's flags go with the compiler's.
    flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
    bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_WERROR=OFF \
        -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
        -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
        -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >&2
fi
rm -f "$dir"/package/quenvista_*.deb
cpack --config "$dir/CPackConfig.cmake" -B "$dir/package" >/dev/null
deb=("$dir"/package/quenvista_*.deb)
[ -f "${deb[0]}" ] || { echo "package: cpack wrote no package" >&2; exit 1; }
echo "${deb[0]}"
