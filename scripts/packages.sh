#!/usr/bin/env bash
# Installs the Debian packages that are missing from one of three sets, named by packages_for
# before this is sourced:
#   development (the default): building, testing, the benchmarks, the sanitizer build and the
#     fuzzers. Sourced by setup.sh, sanitize.sh and fuzz.sh, so that all of them install the same
#     list and nothing else.
#   running: building the program alone and running it (start.sh).
#   packaging: building the program alone and checking its Debian package (package.sh).
# Afterwards ${missing[@]} names what was installed.
set -euo pipefail

# The program's own build: the compiler, CMake, Qt (Qt SQL comes with qt6-base-dev; Qt Charts
# apart, whose CMake files also need Qt OpenGL's, which its package does not pull in) and the
# libraries it links (libcsv and uchardet read class lists), rsvg-convert for the sizes of the
# icon and of the commands' pictures, and dpkg-shlibdeps and file, with which CPack finds the
# libraries the package depends on.
program_packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
    libcanberra-dev libasound2-dev
    libcsv-dev libuchardet-dev
    librsvg2-bin dpkg-dev file
)

# The package's check: lintian (which brings man), and update-mime-database for the roster
# files' type.
package_check_packages=(lintian shared-mime-info)

# What the program uses at run time: Qt SQL's SQLite driver is a plugin loaded at run time, which
# the build does not need.
run_time_packages=(
    qt6-qpa-plugins qt6-translations-l10n libqt6sql6-sqlite sound-theme-freedesktop
    fonts-noto-cjk fonts-ipafont-gothic fonts-ipafont-mincho
)

# The tools of the tests (which also start the program). clang
# brings libFuzzer; llvm brings the symbolizer that turns the sanitizers' addresses into file
# names and lines; poppler-utils reads the printed PDFs' text back in the tests. openbox frames
# the windows of the suite that tries the main window under a window manager. man-db and
# shared-mime-info check the installed manual pages and MIME type.
development_packages=(
    "${run_time_packages[@]}"
    libbenchmark-dev xvfb xauth xclip xdotool x11-utils openbox
    desktop-file-utils appstream poppler-utils man-db shared-mime-info
    clang llvm
)

case "${packages_for:-development}" in
development) packages=("${program_packages[@]}" "${development_packages[@]}") ;;
running) packages=("${program_packages[@]}" "${run_time_packages[@]}") ;;
packaging) packages=("${program_packages[@]}" "${package_check_packages[@]}") ;;
*)
    echo "packages.sh: no set of packages named ${packages_for}" >&2
    exit 1
    ;;
esac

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
