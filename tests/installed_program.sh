#!/usr/bin/env bash
# The program as a teacher's desktop gets it. Usage:
#   installed_program.sh contents SOURCE  checks an installed tree's files and what they say:
#                                         icon sizes, the desktop entry's command and file type,
#                                         the MIME type, the manual pages as man shows them, the
#                                         copyright and the changelog, one version throughout
#   installed_program.sh layout SOURCE    the same, then the desktop entry and the metadata
#                                         through their validators
#   installed_program.sh start SOURCE     starts the installed program on a virtual X display and
#                                         closes it through its menu, checking where its settings
#                                         live
#   installed_program.sh package BUILD    builds the Debian package from a build folder into a
#                                         throw-away folder, checks its fields, then both of the
#                                         above on it
#   installed_program.sh readonly BUILD   copies the built program into a folder the user cannot
#                                         write (run as nobody when run by root, whom permission
#                                         bits do not stop), with a settings file beside it;
#                                         starts and closes it: the settings beside it are read,
#                                         the teacher's own go to the user's folder
# SOURCE is either a build folder (installed with cmake --install into a throw-away prefix) or a
# .deb (unpacked with dpkg -x into a throw-away root). Nothing touches the real system, the
# user's home or the build folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

mode=$1
source=$2
roster_type=application/x-tobirako-roster

work=$(mktemp -d)
server=
program=
cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

root=$work/root
prefix=$root/usr
install_from() {
    if [ -d "$1" ]; then
        cmake --install "$1" --prefix "$prefix" >/dev/null
    else
        dpkg -x "$1" "$root"
    fi
}

# The build's one version (the About box shows it): from the build folder's cache, or the
# package's own field.
build_version() {
    if [ -d "$source" ]; then
        sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$source/CMakeCache.txt"
    else
        dpkg-deb --field "$source" Version
    fi
}

# The name of the desktop entry, the icon and the metadata: from the build folder's cache, or the
# one desktop entry the package holds.
build_app_id() {
    if [ -d "$source" ]; then
        sed -n 's/^TOBIRAKO_APP_ID:STRING=//p' "$source/CMakeCache.txt"
    else
        dpkg-deb --contents "$source" | awk '{print $6}' |
            sed -n 's|^\./usr/share/applications/\(.*\)\.desktop$|\1|p'
    fi
}
app_id=$(build_app_id)
[ -n "$app_id" ] && [ "$(wc -l <<<"$app_id")" -eq 1 ] ||
    fail "no one application id in $source: $app_id"

# Builds the package in a folder of its own, so that a package built by hand is left alone.
build_package() {
    cpack -G DEB --config "$source/CPackConfig.cmake" -B "$work/package" >/dev/null
    local package
    package=$(ls "$work"/package/tobirako_*.deb)
    [ "$(dpkg-deb --field "$package" Package)" = tobirako ] || fail "the package is not tobirako"
    [ "$(dpkg-deb --field "$package" Version)" = "$(build_version)" ] ||
        fail "the package's version is not the build's $(build_version)"
    local depends
    depends=$(dpkg-deb --field "$package" Depends)
    for needed in libqt6widgets6 libqt6printsupport6 libqt6gui6 libqt6sql6 libqt6charts6 \
        libcanberra0 qt6-qpa-plugins libqt6sql6-sqlite qt6-translations-l10n fonts-noto-cjk \
        fonts-ipafont-gothic fonts-ipafont-mincho sound-theme-freedesktop; do
        grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed"
    done
    # Every file lies under /usr.
    local stray
    stray=$(dpkg-deb --contents "$package" | awk '{print $6}' | grep -vE '^\./(usr/.*)?$' || true)
    [ -z "$stray" ] || fail "the package holds files outside /usr: $stray"
    echo "$package"
}

check_contents() {
    for file in bin/tobirako share/tobirako/tobirako.hlp share/applications/$app_id.desktop \
        share/metainfo/$app_id.metainfo.xml share/icons/hicolor/scalable/apps/$app_id.svg \
        share/mime/packages/$app_id.xml share/man/man1/tobirako.1.gz \
        share/man/ja/man1/tobirako.1.gz share/doc/tobirako/copyright \
        share/doc/tobirako/changelog.gz; do
        [ -s "$prefix/$file" ] || fail "$file is not installed"
    done
    [ -x "$prefix/bin/tobirako" ] || fail "bin/tobirako is not executable"
    # Only the program goes into bin: its help and settings do not.
    [ "$(ls "$prefix/bin")" = tobirako ] || fail "bin holds more than the program: $(ls "$prefix/bin")"

    for size in 16 22 24 32 48 64 128 256; do
        local png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
        [ -s "$png" ] || fail "no ${size}x${size} icon"
        # A PNG's width and height are the big-endian words at bytes 16 and 20.
        local dimensions
        dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
        [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dimensions"
    done

    local entry=$prefix/share/applications/$app_id.desktop
    grep -qx "Name\[ja\]=.*" "$entry" || fail "the desktop entry has no Japanese name"
    grep -qx "Comment\[ja\]=.*" "$entry" || fail "the desktop entry has no Japanese comment"
    grep -qx "Categories=.*Education;.*" "$entry" || fail "the desktop entry is not in Education"
    # A roster double-clicked in the file manager reaches the program as its argument.
    grep -qx "Exec=tobirako %f" "$entry" ||
        fail "the desktop entry does not pass the file: $(grep ^Exec= "$entry")"
    grep -qx "MimeType=\(.*;\)\?$roster_type;.*" "$entry" ||
        fail "the desktop entry does not take $roster_type"

    # The MIME database built from the installed type, as the desktop's trigger builds it, gives
    # *.dat to the rosters with a weight below the default 50, so that another type wins.
    XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime" ||
        fail "update-mime-database refuses the MIME type"
    local weight
    weight=$(awk -F: -v type="$roster_type" '$2 == type && $3 == "*.dat" {print $1}' \
        "$prefix/share/mime/globs2")
    [ -n "$weight" ] || fail "the MIME database does not give *.dat to $roster_type"
    [ "$weight" -lt 50 ] || fail "*.dat weighs $weight for $roster_type, not less than the default"

    # One version throughout: the build's, in the metadata, the changelog and the manual pages.
    local version
    version=$(build_version)
    [ -n "$version" ] || fail "the build has no version"
    grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metadata's release is not the build's version $version"
    local newest
    newest=$(zcat "$prefix/share/doc/tobirako/changelog.gz" | head -1 | cut -d' ' -f1-2)
    [ "$newest" = "tobirako ($version)" ] ||
        fail "the changelog's newest entry is not the build's version $version"
    local page
    for page in man1/tobirako.1.gz ja/man1/tobirako.1.gz; do
        zcat "$prefix/share/man/$page" | grep -q "^\.TH TOBIRAKO 1 .* \"tobirako $version\"" ||
            fail "the manual page $page does not give the build's version $version"
    done

    # The copyright file in the machine-readable format, with the program's licence.
    local copyright=$prefix/share/doc/tobirako/copyright
    head -1 "$copyright" |
        grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
        fail "the copyright file is not in the machine-readable format"
    grep -qx "License: GPL-3+" "$copyright" || fail "the copyright file names no GPL-3+ licence"

    # man finds the pages by name in the installed tree and shows them without a warning; the
    # Japanese page set as man sets it in a Japanese session, with groff's Japanese line breaking.
    export MANPATH=$prefix/share/man
    [ "$(man -w tobirako)" = "$prefix/share/man/man1/tobirako.1.gz" ] ||
        fail "man does not find the page: $(man -w tobirako 2>&1)"
    local shown
    shown=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=w tobirako 2>&1 >/dev/null)
    [ -z "$shown" ] || fail "man warns about the page: $shown"
    MANWIDTH=80 LC_ALL=C.UTF-8 man tobirako 2>/dev/null | grep -q -- "--version" ||
        fail "the manual page does not show --version"
    shown=$(zcat "$prefix/share/man/ja/man1/tobirako.1.gz" | preconv -e UTF-8 |
        groff -mja -mandoc -Tutf8 -ww -rLL=78n 2>&1 >/dev/null)
    [ -z "$shown" ] || fail "groff warns about the Japanese page: $shown"
    unset MANPATH
}

check_layout() {
    check_contents
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
        fail "desktop-file-validate refuses the desktop entry"
    appstreamcli validate --no-net --strict "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli refuses the metadata"
    # The tree as a whole: the metadata's launchable desktop entry and its icon are found.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli refuses the installed tree"
}

# The program's visible windows, one id a line.
visible_windows() {
    xdotool search --onlyvisible --pid "$program" "" 2>/dev/null | sort || true
}

# Waits, while the program runs, until a visible window of it appears that is not among the
# given ones (and, with a text, whose title holds it); prints its id. Fails when the program ends
# first or after a minute.
new_window() {
    local known=$1 text=${2:-}
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$program" 2>/dev/null || fail "the program ended while waiting for a window"
        local id
        for id in $(visible_windows | comm -13 <(echo "$known") -); do
            if [ -z "$text" ] || xdotool getwindowname "$id" 2>/dev/null | grep -qF -- "$text"; then
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    fail "no new window${text:+ titled with \"$text\"} appeared"
}

start_program() {
    start_xvfb "$work" || fail "no virtual X display"

    # A user of its own; the program is found on the PATH as the menu's "Exec=tobirako" finds it.
    export HOME=$work/home
    export XDG_CONFIG_HOME=$work/config
    export XDG_DATA_HOME=$work/data
    export XDG_DATA_DIRS=$prefix/share:/usr/share
    export PATH=$prefix/bin:$PATH
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/tobirako"

    # The settings name a roster file, so that the program opens it rather than asking for the
    # classes; its name in the title shows that the settings were read from the user's folder.
    printf '1-A\r\n40\r\n' >"$HOME/install-check.dat"
    printf '[Data]\r\nFileName=%s\r\n' "$HOME/install-check.dat" \
        >"$XDG_CONFIG_HOME/tobirako/tobirako.ini"

    cd "$HOME"
    QT_QPA_PLATFORM=xcb tobirako &
    program=$!
}

# Closes the main window through File > Exit and answers No to saving over the file; each key
# waits for the window it is meant for. Fails unless the program then ends cleanly.
exit_through_menu() {
    local main=$1
    xdotool windowfocus --sync "$main"
    local shown
    shown=$(visible_windows)
    xdotool key --clearmodifiers alt+f
    local menu
    menu=$(new_window "$shown")
    xdotool key --clearmodifiers x
    local ask
    ask=$(new_window "$(printf '%s\n%s\n' "$shown" "$menu" | sort)")
    xdotool windowfocus --sync "$ask"
    xdotool key --clearmodifiers alt+n

    local status=0
    wait "$program" || status=$?
    program=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

check_start() {
    start_program
    local main
    main=$(new_window "" "install-check")

    # The desktop ties the window to its menu entry by its class, and shows the installed icon.
    local entry=$prefix/share/applications/$app_id.desktop
    local wm_class
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    local class
    class=$(xprop -id "$main" WM_CLASS)
    grep -qF "\"$wm_class\"" <<<"$class" || fail "the window's class is not $wm_class: $class"
    local icon
    icon=$(xprop -id "$main" _NET_WM_ICON)
    grep -q "Icon (64 x 64)" <<<"$icon" || fail "the window shows no icon from the theme"

    exit_through_menu "$main"

    local settings=$XDG_CONFIG_HOME/tobirako/tobirako.ini
    grep -q "^Height=" "$settings" || fail "the settings were not written to $settings"
    grep -q "^FileName=$HOME/install-check.dat" "$settings" ||
        fail "the settings lost the file name"
    [ "$(ls "$prefix/bin")" = tobirako ] || fail "files were left beside the program: $(ls "$prefix/bin")"
    local stray
    stray=$(find "$HOME" -name '*.ini')
    [ -z "$stray" ] || fail "settings were written outside the configuration folder: $stray"
}

check_readonly() {
    start_xvfb "$work" || fail "no virtual X display"
    local folder=$work/program
    mkdir -p "$folder"
    cp "$source/tobirako" "$source/tobirako.hlp" "$folder/"
    export HOME=$work/home
    export XDG_CONFIG_HOME=$work/config
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    printf '1-A\r\n40\r\n' >"$HOME/readonly-check.dat"
    # Handed out with the program: a comment of the school's, a place and the class's roster.
    printf '; handed out\r\n[Window]\r\nLeft=300\r\nTop=50\r\n[Data]\r\nFileName=%s\r\n' \
        "$HOME/readonly-check.dat" >"$folder/tobirako.ini"
    cp "$folder/tobirako.ini" "$work/handed-out.ini"

    local as_user=()
    chmod 755 "$work"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R 65534:65534 "$HOME" "$XDG_CONFIG_HOME"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        # That user may not read the checkout (a private temporary folder, say): the leak
        # checker's suppressions of a sanitizer build are handed over as a copy it can read.
        if [[ ${LSAN_OPTIONS:-} == *suppressions=* ]]; then
            local suppressions=${LSAN_OPTIONS#*suppressions=}
            suppressions=${suppressions%%:*}
            cp "$suppressions" "$work/lsan.supp"
            chmod 644 "$work/lsan.supp"
            export LSAN_OPTIONS=${LSAN_OPTIONS/"$suppressions"/"$work/lsan.supp"}
        fi
    else
        chmod 555 "$folder"
    fi
    cd "$HOME"
    QT_QPA_PLATFORM=xcb "${as_user[@]}" "$folder/tobirako" &
    program=$!

    # The roster named beside the program is opened: the settings there were read.
    local main
    main=$(new_window "" "readonly-check")
    exit_through_menu "$main"

    cmp -s "$folder/tobirako.ini" "$work/handed-out.ini" ||
        fail "the settings beside the program were changed"
    [ "$(ls "$folder")" = "$(printf 'tobirako\ntobirako.hlp\ntobirako.ini')" ] ||
        fail "files were left beside the program: $(ls "$folder")"
    local settings=$XDG_CONFIG_HOME/tobirako/tobirako.ini
    [ -f "$settings" ] || fail "the settings were not written to $settings"
    grep -q "^; handed out" "$settings" || fail "the user's settings lost the comment handed out"
    grep -q "^FileName=$HOME/readonly-check.dat" "$settings" ||
        fail "the user's settings lost the file name"
    grep -q "^Left=300" "$settings" || fail "the window did not open where the settings put it"
}

case "$mode" in
contents)
    install_from "$source"
    check_contents
    ;;
layout)
    install_from "$source"
    check_layout
    ;;
start)
    install_from "$source"
    check_start
    ;;
readonly)
    check_readonly
    ;;
package)
    package=$(build_package)
    install_from "$package"
    check_layout
    check_start
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
