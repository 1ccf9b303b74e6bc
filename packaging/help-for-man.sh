#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program for help2man: --help with its usage lines in the form help2man takes for
# the synopsis ("Usage:", then "   or:"), everything else as the program prints it.
# help-for-man.sh PROGRAM ARGUMENT...
set -euo pipefail
program=$1
shift
if [ "$*" != --help ]; then
    exec "$program" "$@"
fi
# Every usage line after the first is one more form of the synopsis, however many there are.
"$program" --help | awk '
    NR == 1 { sub(/^usage:/, "Usage:"); usage = 1; print; next }
    usage && /^       [a-z]/ { sub(/^       /, "   or: "); print; next }
    { usage = 0; print }'
