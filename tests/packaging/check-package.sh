#!/usr/bin/env bash
# Makes the Debian package of a build tree with CPack and checks it as a club
# gets it: every program the build makes is in it with its manual page, the
# help, icons, menu entry and description are where a desktop looks for them
# and pass their validators, the dependencies are the packages that hold the
# libraries the programs load, lintian finds no error, and the menu entry's
# command starts the program from the package's files in a new club folder.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
app_id=example.brindlee.Brindlee

work=$(mktemp -d)
started=""
cleanup() {
    [ -z "$started" ] || kill "$started" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# The package, made apart from the build tree's own files.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack did not make the package"
    exit 1
fi
debs=("$work"/out/brindlee_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
    echo "FAIL: no single brindlee_*.deb in $work/out"
    exit 1
}
deb=${debs[0]}
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"

# Contents.
expected=(
    /usr/bin/brindlee /usr/bin/brindlee-admin /usr/bin/brindlee-start
    /usr/share/brindlee/brindlee-help.html
    "/usr/share/applications/$app_id.desktop"
    "/usr/share/metainfo/$app_id.metainfo.xml"
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    /usr/share/doc/brindlee/copyright /usr/share/doc/brindlee/changelog.Debian.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" "$work/contents" || fail "$path is not in the package"
done
cmp -s "$root/usr/share/brindlee/brindlee-help.html" "$top/resources/help/brindlee-help.html" ||
    fail "the help file differs from resources/help/brindlee-help.html"
for size in 16 22 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    [ -f "$png" ] || continue
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size pixel PNG"
done

# Every program the build makes is installed (a new program needs its
# install rule): the users' programs in /usr/bin, those only they start in
# /usr/libexec/brindlee. Every program in /usr/bin has its manual page.
while IFS= read -r program; do
    name=$(basename "$program")
    [ -x "$root/usr/bin/$name" ] || [ -x "$root/usr/libexec/brindlee/$name" ] ||
        fail "the build makes $name, but the package has neither /usr/bin/$name nor /usr/libexec/brindlee/$name"
done < <(find "$build/src" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -print)

# brindlee-admin loads no GUI, printing, mail or credential-store library,
# and finds brindlee-admin-full, which has the commands that do, where the
# package put it.
needed=$(objdump -p "$root/usr/bin/brindlee-admin" | awk '$1 == "NEEDED" {print $2}')
for heavy in libQt6Gui libQt6Widgets libQt6PrintSupport libcurl libqt6keychain libQt6DBus; do
    ! grep -q "^$heavy\." <<<"$needed" || fail "brindlee-admin loads $heavy"
done
help=$("$root/usr/bin/brindlee-admin" --help 2>&1) || fail "the packaged brindlee-admin --help failed: $help"
for command in sheet daysheet report mail purge; do
    grep -q "^  $command " <<<"$help" || fail "the packaged brindlee-admin --help does not list $command"
done
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    [ -f "$root/usr/share/man/man1/$name.1.gz" ] || fail "$name has no manual page"
done
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(cd "$root/usr/share/man" && MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
pass "contents: ${#expected[@]} files checked, every program with its manual page"

# brindlee-web's service: the unit and the user it runs as are shipped, the
# unit is valid for the system's systemd, and the package enables nothing.
for path in /lib/systemd/system/brindlee-web.service /usr/lib/sysusers.d/brindlee-web.conf; do
    grep -qxF "$path" "$work/contents" || fail "$path is not in the package"
done
if grep -q 'brindlee-web.service' <(grep '\.wants/' "$work/contents"); then
    fail "the package enables brindlee-web.service"
fi
sed "s|^ExecStart=/usr/bin/brindlee-web|ExecStart=$root/usr/bin/brindlee-web|" \
    "$root/lib/systemd/system/brindlee-web.service" >"$work/brindlee-web.service"
if systemd-analyze verify --man=no "$work/brindlee-web.service" >"$work/unit.log" 2>&1; then
    pass "brindlee-web.service: shipped disabled, verified by systemd-analyze"
else
    cat "$work/unit.log"
    fail "systemd-analyze finds brindlee-web.service wrong"
fi
if dpkg-deb -e "$deb" "$work/control" && grep -q 'systemd-sysusers brindlee-web.conf' "$work/control/postinst"; then
    pass "the package makes the service's user"
else
    fail "the package's postinst does not make the service's user"
fi

# Validators of the desktop's files.
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    {
        cat "$work/appstream.log"
        fail "appstreamcli validate"
    }
# Its screenshots are the ones taken from the program, at the sizes it says.
while read -r width height name; do
    shot="$top/dist/screenshots/$name"
    if [ ! -f "$shot" ]; then
        fail "the metainfo shows $name, which dist/screenshots does not hold"
    elif ! file -b "$shot" | grep -q "PNG image data, $width x $height,"; then
        fail "$name is not $width x $height as the metainfo says"
    fi
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/<]*\)</image>.*|\1 \2 \3|p' \
    "$root/usr/share/metainfo/$app_id.metainfo.xml")
pass "desktop entry and metainfo validate"

# The package says what it is without markup, in lines a terminal shows whole.
description=$(dpkg-deb -f "$deb" Description)
grep -q '&[a-z]*;' <<<"$description" && fail "the description holds markup: $description"
# Every file that names the version names this one: the changelog's latest
# entry, the metainfo's latest release and the manual pages.
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
changelog_version=$(zcat "$root/usr/share/doc/brindlee/changelog.Debian.gz" | sed -n '1s/^brindlee (\([^)]*\)).*/\1/p')
[ "$version" = "$changelog_version" ] ||
    fail "the package is $version, but the changelog's latest entry is $changelog_version"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/$app_id.metainfo.xml" | head -1)
[ "$release" = "$upstream" ] || fail "the package is $upstream, but the metainfo's latest release is $release"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    header=$(zcat "$page" | grep '^\.TH ' || true)
    [ -z "$header" ] || grep -qF "\"Brindlee $upstream\"" <<<"$header" ||
        fail "$(basename "$page") is not the manual of Brindlee $upstream: $header"
done
# The metainfo names every program the package installs.
for program in "$root"/usr/bin/*; do
    grep -qF "<binary>$(basename "$program")</binary>" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "the metainfo does not name $(basename "$program") among the programs it provides"
done

# Dependencies: every library a program loads is held by a package the
# package depends on (computed by dpkg-shlibdeps, not written by hand).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
depended=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' | sort -u)
for program in "$root"/usr/bin/* "$root"/usr/libexec/brindlee/*; do
    file -b "$program" | grep -q ELF || continue
    while IFS= read -r library; do
        owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -1 | cut -d: -f1 || true)
        if [ -z "$owner" ]; then
            fail "$(basename "$program") needs $library, which no installed package holds"
        elif ! grep -qxF "$owner" <<<"$depended"; then
            fail "$(basename "$program") loads $library of $owner, which is not among the dependencies"
        fi
    done < <(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}')
done
for needed in libqt6widgets6 libqt6keychain1 libcurl4 libqt6svg6 qt6-qpa-plugins fonts-liberation2; do
    grep -qxF "$needed" <<<"$depended" || fail "$needed is not among the dependencies"
done
pass "dependencies"

# Lintian: errors fail; warnings are shown.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then
    fail "lintian reports errors"
else
    pass "lintian: no error"
fi

# The menu entry's command, from the package's files, as a new user starts
# it: it makes the club folder and the program makes a new club there.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop")
home="$work/home"
mkdir -p "$home" "$work/tmp"
(
    cd "$work"
    export HOME="$home" TMPDIR="$work/tmp" PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    exec $exec_line
) >"$work/program.log" 2>&1 &
started=$!
for _ in $(seq 1 100); do
    [ -s "$home/brindlee-club/Ttset.txt" ] && [ -f "$home/brindlee-club/Players.txt" ] && break
    sleep 0.1
done
if [ -s "$home/brindlee-club/Ttset.txt" ] && [ -f "$home/brindlee-club/Players.txt" ] &&
    kill -0 "$started" 2>/dev/null; then
    pass "'$exec_line' started the program in ~/brindlee-club: $(ls "$home/brindlee-club" | tr '\n' ' ')"
else
    cat "$work/program.log"
    fail "'$exec_line' did not start the program in a new club folder"
fi
kill "$started" 2>/dev/null || true
wait "$started" 2>/dev/null || true
started=""

if [ "$failures" -ne 0 ]; then
    echo "$failures checks of the package failed"
    exit 1
fi
echo "The package passed every check."
