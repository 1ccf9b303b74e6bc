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
"$program" --help | sed -e '1s/^usage:/Usage:/' -e '2s/^       \([a-z]\)/   or: \1/'
