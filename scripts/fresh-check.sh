#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the project as a new user would: makes a fresh Debian 12 root (mmdebstrap, minbase,
# from this machine's own apt sources), installs git there as README says, clones this
# checkout's commit into it and runs README's test command, then prints the time taken:
#   sudo scripts/fresh-check.sh [--keep] [--root DIR] [COMMAND...]
# COMMAND (default scripts/test.sh) runs in the clone, as root. Needs root: mmdebstrap,
# chroot and the mounts of /proc, /sys and /dev inside the new root, which are made in a
# mount namespace of their own and so vanish with it. The root (default: a new folder in
# /var/tmp) is removed afterwards unless --keep is given or something is still mounted in
# it. The exit status is the command's.
set -euo pipefail

keep=0
root=
while [ $# -gt 0 ]; do
    case $1 in
        --keep) keep=1; shift ;;
        --root) root=$2; shift 2 ;;
        -h|--help) sed -n '3,11p' "$0"; exit 0 ;;
        --) shift; break ;;
        -*) echo "fresh-check: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || set -- scripts/test.sh

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-check: needs root (mmdebstrap, chroot, mounts): sudo $0 $*" >&2
    exit 2
fi
for tool in mmdebstrap git unshare chroot; do
    command -v "$tool" >/dev/null || { echo "fresh-check: $tool is missing (apt-get install mmdebstrap git util-linux)" >&2; exit 2; }
done

checkout=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$checkout" rev-parse HEAD)
if [ -n "$(git -C "$checkout" status --porcelain --untracked-files=no)" ]; then
    echo "fresh-check: note: changes not committed are not tried, only $commit" >&2
fi

# The machine's own sources, as apt reads them.
sources=()
shopt -s nullglob
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$file" ] && sources+=("$file")
done
shopt -u nullglob
[ ${#sources[@]} -gt 0 ] || { echo "fresh-check: no apt sources in /etc/apt" >&2; exit 2; }

if [ -z "$root" ]; then
    root=$(mktemp -d /var/tmp/quenvista-fresh.XXXXXX)
elif [ -e "$root" ] && [ -n "$(ls -A "$root")" ]; then
    echo "fresh-check: $root is not empty" >&2
    exit 2
fi
root=$(realpath -m "$root")

# Mount points at or below the root, as this namespace sees them.
mounted_inside() {
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo
}
remove_root() {
    if [ "$keep" -eq 1 ]; then
        echo "fresh-check: the root is kept in $root"
        return
    fi
    local left
    left=$(mounted_inside)
    if [ -n "$left" ]; then
        echo "fresh-check: still mounted inside $root, so it is left there:" >&2
        echo "$left" >&2
        return
    fi
    rm -rf --one-file-system "$root"
}
trap remove_root EXIT

start=$(date +%s)
echo "fresh-check: making a Debian 12 root in $root from ${sources[*]}"
# Sources over https need the certificates from the start.
include=()
! grep -qs 'https://' "${sources[@]}" || include=(--include=ca-certificates)
mmdebstrap --quiet --variant=minbase "${include[@]}" bookworm "$root" "${sources[@]}"
# The commit as it is, cloned by the new root's own git below.
git clone --quiet --bare --no-local "$checkout" "$root/var/tmp/origin.git"
git -C "$root/var/tmp/origin.git" update-ref refs/heads/fresh-check "$commit"
made=$(date +%s)
echo "fresh-check: root made in $((made - start)) s; cloning $commit and running $*"

status=0
unshare --mount --propagation private -- /bin/bash -s "$root" "$@" <<'INSIDE' || status=$?
set -euo pipefail
root=$1
shift
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
# A /dev of the root's own, never the machine's: the root's maintainer scripts and tests
# run as root, and whatever they do to /dev/null there must not happen to this machine's.
mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
    read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
quoted=$(printf ' %q' "$@")
exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM="${TERM:-dumb}" /bin/bash -c "
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends git >/dev/null
cd /root
git clone --quiet --branch fresh-check /var/tmp/origin.git quenvista
cd quenvista
$quoted"
INSIDE
end=$(date +%s)
echo "fresh-check: $* exited with $status after $((end - made)) s; $((end - start)) s in all"
exit "$status"
