#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

QV_PACKAGES=(
    cmake ninja-build g++ pkg-config clang clang-format libclang-rt-14-dev git
    libgtest-dev libbenchmark-dev libswscale-dev libavformat-dev libavcodec-dev libavutil-dev
    qt6-base-dev qt6-tools-dev qt6-l10n-tools libsdl2-dev libgsm1-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev nlohmann-json3-dev
    libssl-dev libcairo2-dev libpango1.0-dev poppler-utils
    fonts-noto-cjk xdg-utils shared-mime-info libfile-mimeinfo-perl libglib2.0-bin
    ffmpeg python3 python3-jsonschema mkvtoolnix mpv tesseract-ocr tesseract-ocr-eng
    imagemagick pngcheck help2man man-db bash-completion desktop-file-utils appstream
    dpkg-dev file gzip lintian librsvg2-bin
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
    gstreamer1.0-plugins-base gstreamer1.0-plugins-base-apps gstreamer1.0-plugins-good
    gstreamer1.0-plugins-ugly
)

missing=()
for package in "${QV_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
