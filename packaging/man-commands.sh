#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the help2man include file of msdtool's manual page: a COMMANDS section with the
# help of every command the program lists, as `msdtool COMMAND --help` prints it.
# man-commands.sh MSDTOOL OUT
set -euo pipefail
msdtool=$1
out=$2

# Text as roff: backslashes, minus signs and control characters at line starts escaped.
roff() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

commands=$("$msdtool" --help | sed -n 's/^  msdtool \([a-z][a-z0-9-]*\) .*/\1/p')
[ -n "$commands" ] || { echo "man-commands: $msdtool lists no commands" >&2; exit 1; }
{
    echo "[COMMANDS]"
    for command in $commands; do
        help=$("$msdtool" "$command" --help)
        # The usage line as the heading, the summary as a paragraph, the rest as printed.
        printf '.SS "%s"\n' "$(head -n 1 <<<"$help" | sed 's/^usage: //' | roff | sed 's/"/\\(dq/g')"
        sed -n 2p <<<"$help" | roff
        echo ".PP"
        echo ".nf"
        tail -n +3 <<<"$help" | roff
        echo ".fi"
    done
    echo "[SEE ALSO]"
    echo ".BR quenvista (1)"
} >"$out.tmp"
mv "$out.tmp" "$out"
