#!/usr/bin/env bash
# Installs the Debian packages that building, testing, the sanitizer build and the fuzzers need,
# when any is missing. Sourced by setup.sh, sanitize.sh and fuzz.sh, so that all of them install
# the same list and nothing else. clang brings libFuzzer; llvm brings the symbolizer that turns
# the sanitizers' addresses into file names and lines; poppler-utils reads the printed PDFs'
# text back in the tests. openbox frames the windows of the suite that tries the main window
# under a window manager.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
    libcanberra-dev libasound2-dev sound-theme-freedesktop
    fonts-noto-cjk fonts-ipafont-gothic fonts-ipafont-mincho adwaita-icon-theme
    libbenchmark-dev xvfb xauth xclip xdotool x11-utils openbox
    librsvg2-bin desktop-file-utils appstream dpkg-dev poppler-utils
    clang llvm
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        as_root=()
    elif command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "Cannot install the missing packages (${missing[*]}): run this as root or install sudo." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! "${as_root[@]}" apt-get update -qq ||
       ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
        echo "Could not install the missing packages (${missing[*]}); see apt-get's messages above." >&2
        exit 1
    fi
fi
