#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, checks it with lintian, installs it system-wide, checks the
# installed files the way the desktop, the manual and the shell read them, then removes the
# package and checks that nothing of it is left: scripts/package-check.sh [BUILD_DIR]
# (as root, or with sudo). A quenvista package already installed is left alone: the check
# is then skipped, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt() {
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"
}
installed() {
    dpkg-query -W -f='${Status}' quenvista 2>/dev/null | grep -q 'install ok installed'
}

if installed; then
    echo "package-check: SKIPPED: quenvista $(dpkg-query -W -f='${Version}' quenvista) is installed" \
        "on this system, and this check would replace it and then remove it. Remove it first" \
        "(sudo apt remove quenvista), or run the check in a fresh root (sudo scripts/fresh-check.sh)."
    exit 0
fi
deb=$(realpath "$(bash scripts/package.sh "$@" | tail -n 1)")
work=$(mktemp -d)
cleanup() {
    if installed; then
        apt purge quenvista >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "package-check: ok: $what"
    else
        echo "package-check: FAILED: $what"
        failures=$((failures + 1))
    fi
}
# Output of a command on one line, for messages.
same() {
    [ "$1" = "$2" ] || { echo "  expected: $2"; echo "  got:      $1"; return 1; }
}

# Errors and warnings fail; the remarks (I:, P:) are shown.
lint() {
    local output
    output=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EWIPX]: ') || true
    [ -z "$output" ] || sed 's/^/  /' <<<"$output"
    ! grep -qE '^[EW]: ' <<<"$output"
}
check "lintian --pedantic: no error, no warning" lint

apt install --no-install-recommends "$deb" >/dev/null
dpkg -L quenvista | sort >"$work/files"
echo "package-check: $(basename "$deb") installed, $(grep -c . "$work/files") paths"

share=/usr/share
version=$(dpkg-query -W -f='${Version}' quenvista)
expected_files=(/usr/bin/quenvista /usr/bin/msdtool "$share/applications/quenvista.desktop"
    "$share/mime/packages/quenvista.xml" "$share/metainfo/org.quenvista.quenvista.metainfo.xml"
    "$share/man/man1/quenvista.1.gz" "$share/man/man1/msdtool.1.gz"
    "$share/bash-completion/completions/msdtool" "$share/thumbnailers/quenvista.thumbnailer"
    "$(pkg-config --variable=pluginsdir gstreamer-1.0)/libgstquenvista.so")
for size in 16 32 48 64 128 256; do
    expected_files+=("$share/icons/hicolor/${size}x${size}/apps/quenvista.png")
done
expected_files+=("$share/icons/hicolor/scalable/apps/quenvista.svg"
    "$share/doc/quenvista/copyright" "$share/doc/quenvista/changelog.gz")
all_listed() {
    local file
    for file in "${expected_files[@]}"; do
        grep -qx "$file" "$work/files" && [ -f "$file" ] || { echo "  missing: $file"; return 1; }
    done
}
check "the package holds the programs, the entry, the type, the icons, the pages and the completion" \
    all_listed

# The validators print nothing for a file without faults.
quiet() {
    local output
    output=$("$@" 2>&1) || { echo "$output"; return 1; }
    [ -z "$output" ] || { echo "$output"; return 1; }
}
check "desktop-file-validate $share/applications/quenvista.desktop" \
    quiet desktop-file-validate "$share/applications/quenvista.desktop"
# Pedantic: a hint fails too.
appstream() {
    local output
    output=$(appstreamcli validate --pedantic --no-net "$1" 2>&1) || { echo "$output"; return 1; }
    echo "  $output"
    [ "$(grep -cv 'Validation was successful' <<<"$output")" -eq 0 ]
}
check "appstreamcli validate --pedantic --no-net" \
    appstream "$share/metainfo/org.quenvista.quenvista.metainfo.xml"

icons() {
    local size file
    for size in 16 32 48 64 128 256; do
        file=$share/icons/hicolor/${size}x${size}/apps/quenvista.png
        pngcheck -q "$file" >/dev/null || { echo "  damaged: $file"; return 1; }
        same "$(identify -format '%wx%h %[fx:p{0,0}.a]' "$file")" "${size}x${size} 0" || return 1
    done
}
check "icons: whole PNGs of their size with a transparent background" icons
scalable() {
    rsvg-convert --width 16 --output "$work/scalable-16.png" \
        "$share/icons/hicolor/scalable/apps/quenvista.svg" &&
        pngcheck -q "$work/scalable-16.png" >/dev/null
}
check "icons: the scalable one is an SVG that rsvg-convert draws" scalable

# A user of the desktop with nothing of their own: what they see is the package's.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
unset XDG_DATA_DIRS XDG_CONFIG_DIRS
mkdir -p "$HOME"
/usr/bin/msdtool write demo "$work/recording.msd" >/dev/null
cp "$work/recording.msd" "$work/recording"
type_of() {
    same "$(xdg-mime query filetype "$1")" application/x-msd-recording &&
        same "$(gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p')" \
            application/x-msd-recording
}
check "xdg-mime and gio: a writer-made recording is application/x-msd-recording" \
    type_of "$work/recording.msd"
check "... and so is that recording renamed without .msd, by its first bytes" \
    type_of "$work/recording"
# Every kind the writer makes, renamed .bin, is typed by its header and first packet; a text
# that starts as a header does is not.
renamed_recordings() {
    local made failed=0 kind options
    for made in "video:" "video:--setup --revision 1" "video:--security-code 1234" "audio:" \
        "audio:--coding gsm --code 42" "audio:--coding delta --half-rate"; do
        kind=${made%%:*} options=${made#*:}
        # shellcheck disable=SC2086
        /usr/bin/msdtool write "$kind" "$work/made.msd" $options --no-companions >/dev/null &&
            mv "$work/made.msd" "$work/made.bin" && type_of "$work/made.bin" >/dev/null ||
            { echo "  msdtool write $kind $options: renamed .bin it is no recording"; failed=1; }
    done
    return "$failed"
}
check "xdg-mime and gio: every kind msdtool write makes, renamed .bin, by its first bytes" \
    renamed_recordings
not_a_recording() {
    local text
    for text in "MSD2 hello" "MSD1 notes: PA" "$(printf 'MSD2%067dPA and more text' 0)"; do
        printf '%s\n' "$text" "$(seq 1 40)" >"$work/notes"
        [ "$(xdg-mime query filetype "$work/notes")" != application/x-msd-recording ] ||
            { echo "  typed a recording: a text beginning \"${text:0:20}\""; return 1; }
    done
}
check "xdg-mime: a text file beginning with the magic bytes is no recording" not_a_recording
check "xdg-mime query default application/x-msd-recording" \
    same "$(xdg-mime query default application/x-msd-recording)" quenvista.desktop
# The quotes around the type follow the locale: only the entry after them counts.
check "gio mime application/x-msd-recording" \
    same "$(gio mime application/x-msd-recording | sed -n '1s/^Default application for .*: //p')" \
    quenvista.desktop

# The installed program names itself, and its themed icon, in the entry --regserver writes.
registration() {
    local entry=$XDG_DATA_HOME/applications/quenvista.desktop
    /usr/bin/quenvista --regserver || return 1
    grep -qx 'Exec="/usr/bin/quenvista" %F' "$entry" && grep -qx 'Icon=quenvista' "$entry" ||
        { cat "$entry"; return 1; }
    quiet desktop-file-validate "$entry" || return 1
    /usr/bin/quenvista --unregserver && [ ! -e "$entry" ]
}
check "quenvista --regserver from /usr/bin names /usr/bin/quenvista; --unregserver removes it" \
    registration

check "msdtool --version and quenvista --version from /usr/bin print the package's version" \
    same "$(/usr/bin/msdtool --version) $(/usr/bin/quenvista --version)" \
    "msdtool $version quenvista $version"

# The installed validation set, on every CPU path this machine runs.
selftest() {
    local output
    output=$(/usr/bin/msdtool selftest 2>&1) || { grep -v '^pass' <<<"$output"; return 1; }
}
check "msdtool selftest passes over /usr/share/quenvista/validation" selftest

# The system's GStreamer finds the installed plugin by itself (a registry of this check's
# own, no GST_PLUGIN_PATH) and opens the demo with it.
gst() {
    env -u GST_PLUGIN_PATH -u GST_PLUGIN_SYSTEM_PATH GST_REGISTRY="$work/registry.bin" "$@"
}
inspect() {
    local output
    output=$(gst gst-inspect-1.0 msddemux 2>&1) || { echo "$output"; return 1; }
    # GStreamer names the file by the path it found (/lib/... through a merged /usr).
    same "$(realpath "$(sed -n 's/^ *Filename  *//p' <<<"$output")")" \
        "$(realpath "$(pkg-config --variable=pluginsdir gstreamer-1.0)/libgstquenvista.so")"
}
check "gst-inspect-1.0 msddemux: the installed plugin" inspect
discover() {
    local output
    output=$(gst timeout 60 gst-discoverer-1.0 "$work/recording.msd" 2>&1) || { echo "$output"; return 1; }
    grep -q "Duration: 0:00:01.96" <<<"$output" && grep -q "Seekable: yes" <<<"$output" &&
        grep -q "video #.*video/x-msd" <<<"$output" || { echo "$output"; return 1; }
}
check "gst-discoverer-1.0: the demo's duration, its pictures and that it seeks" discover

# The thumbnailer's Exec line as a file manager runs it: %s the size, %i the file, %o the PNG.
thumbnail() {
    local exec
    exec=$(sed -n 's/^Exec=//p' "$share/thumbnailers/quenvista.thumbnailer")
    exec=${exec//%s/128}
    exec=${exec//%i/$work/recording.msd}
    exec=${exec//%o/$work/thumbnail.png}
    # In a subshell: the shell that runs the check must not remember where msdtool was.
    (eval "$exec") && pngcheck -q "$work/thumbnail.png" >/dev/null &&
        same "$(file -b "$work/thumbnail.png" | cut -d, -f2,3)" " 128 x 96, 8-bit/color RGB"
}
check "the thumbnailer's Exec line writes a 128 x 96 PNG without transparency" thumbnail

# Every option the programs' help names is in their manual page, which man reads without a
# warning.
source "$share/bash-completion/completions/msdtool"
manual() {
    local program=$1 text warnings option missing=0
    shift
    [ "$(man -w "$program")" = "$share/man/man1/$program.1.gz" ] || return 1
    warnings=$(man --warnings -l "$share/man/man1/$program.1.gz" 2>&1 >/dev/null) || return 1
    [ -z "$warnings" ] || { echo "$warnings"; return 1; }
    text=$(MANWIDTH=200 man --nh --nj -l "$share/man/man1/$program.1.gz" 2>/dev/null)
    for option in "$@"; do
        grep -qF -- "$option" <<<"$text" || { echo "  $program.1 lacks $option"; missing=1; }
    done
    return "$missing"
}
msdtool_options=()
for command in $(_msdtool_commands /usr/bin/msdtool); do
    msdtool_options+=("msdtool $command")
    mapfile -t -O "${#msdtool_options[@]}" msdtool_options < <(_msdtool_options /usr/bin/msdtool "$command")
done
check "man -l msdtool.1: ${#msdtool_options[@]} commands and options of --help" \
    manual msdtool "${msdtool_options[@]}" --version
mapfile -t quenvista_options < <(/usr/bin/quenvista --help | grep -oE -- '--[a-z][a-zA-Z=-]*' | sort -u)
check "man -l quenvista.1: ${#quenvista_options[@]} options of --help" \
    manual quenvista "${quenvista_options[@]}"

# The usage forms of --help are the synopsis, each as it is printed; the description begins
# with what the program does.
synopsis() {
    local page section
    page=$(MANWIDTH=200 man --nh --nj -l "$share/man/man1/$1.1.gz" 2>/dev/null)
    section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' <<<"$page"; }
    same "$(section SYNOPSIS | sed -n 's/^ *//p')" \
        "$("/usr/bin/$1" --help | awk 'NR == 1 || (usage && /^       [a-z]/) { usage = 1; print; next }
            { exit }' | sed -e 's/^usage: *//' -e 's/^ *//')" &&
        ! section DESCRIPTION | grep -qE "^ *$1 (-|\[|[A-Z])" || { section DESCRIPTION | head -n 3; return 1; }
}
check "man quenvista and man msdtool: the synopsis is --help's usage lines, none in the description" \
    eval 'synopsis quenvista && synopsis msdtool'

# Completion as bash does it: the loader finds the installed file, then the function fills
# COMPREPLY for the words before the cursor.
complete_words() {
    local folder=$1
    shift
    (
        cd "$folder"
        source "$share/bash-completion/bash_completion"
        _completion_loader msdtool
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMPREPLY=()
        _msdtool
        printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
    )
}
mkdir -p "$work/files-here/folder"
touch "$work/files-here/a.msd" "$work/files-here/notes.txt"
completion() {
    same "$(complete_words "$work" msdtool ex)" "export " &&
        same "$(complete_words "$work" msdtool info --)" "--help --json --packets " &&
        same "$(complete_words "$work" msdtool export rec.msd --f)" "--format " &&
        same "$(complete_words "$work" msdtool export rec.msd --ti)" " " &&
        same "$(complete_words "$work/files-here" msdtool verify '')" "a.msd folder " &&
        same "$(complete_words "$work" msdtool write '')" "audio demo video "
}
check "bash completion: msdtool ex<Tab> gives export; options, kinds and .msd files" completion

apt purge quenvista >/dev/null
leftovers() {
    local path left=0
    while read -r path; do
        if [ -d "$path" ]; then
            # A folder stays only while another package or other files need it.
            if [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
                echo "  left: $path/"
                left=1
            fi
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "  left: $path"
            left=1
        fi
    done <"$work/files"
    if grep -ls quenvista "$share/applications/mimeinfo.cache" "$share/mime/types" \
        "$share/icons/hicolor/icon-theme.cache"; then
        left=1
    fi
    [ ! -e "$share/mime/application/x-msd-recording.xml" ] || { echo "  type still known"; left=1; }
    ! installed && ! command -v msdtool >/dev/null || { echo "  still installed"; left=1; }
    return "$left"
}
check "removal: none of the $(grep -c . "$work/files") paths, no cache entry, the type gone" leftovers

if [ "$failures" -gt 0 ]; then
    echo "package-check: $failures checks failed"
    exit 1
fi
echo "package-check: all checks passed"
