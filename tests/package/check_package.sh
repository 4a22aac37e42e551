#!/bin/bash
# The Debian package on this machine: made by CPack from a release build, accepted by lintian
# without an error or a warning, installed with apt, started through the palvo command on a
# virtual display, where it must read its own settings and load its sample disc, and then
# removed, which keeps the settings file the user edited, and purged without leaving anything
# behind.
# It installs a package into the system, so it runs only as root, and never on a machine that
# already holds a Palvo of its own.
# Usage: tests/package/check_package.sh
set -u
cd "$(dirname "$0")/../.." || exit 1
source tests/e2e/display.sh
installed=no

finish() {
    local status=$?
    stop_display
    if [ "$installed" = yes ]; then
        dpkg --purge palvo >"$work/cleanup.log" 2>&1 || { cat "$work/cleanup.log" >&2; status=1; }
    fi
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT

# ctest shows a test that ends with 77 as skipped.
skip() {
    echo "SKIP: $*"
    exit 77
}

[ "$(id -u)" = 0 ] || skip "the package test installs the package into the system and needs root"
if dpkg-query -W -f='${db:Status-Abbrev}' palvo 2>/dev/null | grep -q '^.[^n]'; then
    skip "a palvo package is already on this machine; remove it (apt-get purge palvo) to run this test"
fi
for path in /usr/lib/palvo /etc/palvo /usr/bin/palvo; do
    [ -e "$path" ] || [ -L "$path" ] && skip "$path is already there; this test does not touch a Palvo it did not install"
done

# 1. The package, from the same install rules as `cmake --install`.
rm -f build/release/palvo_*.deb
{ cmake --preset release && cmake --build --preset release && cpack --preset release; } >"$work/build.log" 2>&1 ||
    fail "the package could not be built"
package=$(ls build/release/palvo_*.deb 2>/dev/null | head -n1)
[ -n "$package" ] || fail "cpack made no package"

depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libcdio19 libpulse0 \
    fonts-liberation2 fonts-dejavu-core; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
# The CD audio plays through libpulse alone: Qt Multimedia, and Qt Network and Kerberos with it,
# are not needed.
for unneeded in libqt6multimedia6 libqt6network6 libgssapi-krb5-2; do
    grep -qE "(^|, )$unneeded( |,|$)" <<<"$depends" && fail "the package depends on $unneeded: $depends"
done

# Debian's own checker: no error and no warning, and none of its hardening notes either, which
# it gives only at the level of information.
command -v lintian >/dev/null || fail "lintian is needed (apt-get install lintian)"
lintian --display-info --fail-on error,warning "$package" >"$work/lintian.log" 2>&1 ||
    fail "lintian does not accept the package"
grep -q 'hardening-' "$work/lintian.log" && fail "the program is not hardened: $(grep 'hardening-' "$work/lintian.log")"

# The menu entry and the metadata as packed, with the icon the entry names in its theme places.
dpkg-deb -x "$package" "$work/contents" || fail "the package cannot be unpacked"
desktop_file=$(ls "$work"/contents/usr/share/applications/*.desktop 2>/dev/null | head -n1)
[ -n "$desktop_file" ] || fail "the package has no menu entry"
desktop-file-validate "$desktop_file" >"$work/desktop-file.log" 2>&1 || fail "the menu entry is not valid"
appstreamcli validate-tree --no-net "$work/contents" >"$work/appstream.log" 2>&1 ||
    fail "the AppStream metadata is not valid"
icon=$(sed -n 's/^Icon=//p' "$desktop_file")
for size in 256x256 32x32; do
    [ -s "$work/contents/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon named $icon"
done

# 2. Installed as a user installs it.
apt-get install -y -q --no-install-recommends "$PWD/$package" >"$work/install.log" 2>&1 ||
    fail "apt-get could not install $package"
installed=yes
dpkg -L palvo >"$work/files" || fail "dpkg does not list the package's files"
missing=$(cd "$work/contents" && find . ! -type d | sed 's/^\.//' | while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || echo "$path"
done)
[ -z "$missing" ] || fail "not installed: $missing"
for file in /usr/lib/palvo/palvo /usr/lib/palvo/Palvo.ini /etc/palvo/Palvo.ini \
    /usr/lib/palvo/readme.txt /usr/lib/palvo/faq.txt /usr/lib/palvo/compat.txt \
    "/usr/lib/palvo/sample-disc/palvo-sample (Track 1).bin" "/usr/lib/palvo/sample-disc/palvo-sample (Track 2).bin" \
    /usr/lib/palvo/sample-disc/palvo-sample.cue /usr/share/man/man6/palvo.6.gz \
    /usr/share/doc/palvo/copyright /usr/share/doc/palvo/changelog.gz; do
    grep -qx "$file" "$work/files" || fail "the package does not hold $file"
done
[ "$(command -v palvo)" = /usr/bin/palvo ] || fail "the palvo command is not on the search path"
[ "$(readlink -f /usr/bin/palvo)" = /usr/lib/palvo/palvo ] || fail "/usr/bin/palvo does not lead to /usr/lib/palvo/palvo"
[ "$(readlink /usr/lib/palvo/Palvo.ini)" = /etc/palvo/Palvo.ini ] ||
    fail "the program folder's Palvo.ini does not lead to /etc/palvo/Palvo.ini"
[ -f /etc/palvo/Palvo.ini ] && [ ! -L /etc/palvo/Palvo.ini ] || fail "/etc/palvo/Palvo.ini is not a file"
dpkg-query -W -f='${Conffiles}\n' palvo | grep -q '^ /etc/palvo/Palvo.ini ' ||
    fail "/etc/palvo/Palvo.ini is not a configuration file of the package"
[ "$(palvo --version)" = "Palvo 0.07.b" ] || fail "palvo --version says: $(palvo --version 2>&1)"

# 3. Started by its command from elsewhere: it reads the Palvo.ini of its own folder, writes
# the start-up report, and finds the sample disc that the settings name relative to it.
start_display || fail "the virtual display did not start"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && exec palvo) >"$work/palvo.log" 2>&1 &
palvo=$!
pids+=($palvo)
activate_main_window

# What a pane shows, as the user copies it: select all and copy in the pane with the focus.
copy_pane() {
    printf '' | xclip -selection clipboard
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] && break
        sleep 0.1
    done
    printf '%s' "$text"
}

activity=$(copy_pane)
expected_activity=$'Init...\nSaturn Control Unit (SCU)...done\nSH2 emulation...done\nVDP 1...done\nVDP 2...done\nSound...done'
[ "$activity" = "$expected_activity" ] || fail "the activity pane reads:
$activity"
xdotool key --clearmodifiers Tab
status=$(copy_pane)
expected_status=$'Init...\nSCU communication -->GO\nSH2 communication -->FAIL\nVDP 1 communication -->GO\nVDP 2 communication -->GO\nSound communication -->GO\nWARNING:  There was 1 failure during initialization!'
[ "$status" = "$expected_status" ] || fail "the status pane reads:
$status"

xdotool key --clearmodifiers ctrl+l
xdotool key --clearmodifiers shift+Tab
for ((tries = 0; tries < 30; tries++)); do
    activity=$(copy_pane)
    grep -qx 'Loading sample-disc/palvo-sample (Track 1).bin...done' <<<"$activity" && break
    sleep 0.1
done
grep -qx 'Loading sample-disc/palvo-sample (Track 1).bin...done' <<<"$activity" ||
    fail "Load CD did not find the sample disc beside the program; the activity pane reads:
$activity"

xdotool key --clearmodifiers alt+F4
wait_for 100 bash -c "! kill -0 $palvo" || fail "Palvo did not end on Alt+F4"

# 4. Removed, it leaves only the settings file, which is the user's; purged, nothing at all.
while read -r path; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        case "$path" in /usr/lib/palvo | /usr/lib/palvo/* | /etc/palvo) echo "$path" >>"$work/own-folders" ;; esac
    else
        echo "$path" >>"$work/own-files"
    fi
done <"$work/files"
grep -qx /usr/bin/palvo "$work/own-files" || fail "dpkg does not list /usr/bin/palvo"

# The user has chosen another disc folder.
sed -i 's|^sample-disc/|/media/cdrom/|' /etc/palvo/Palvo.ini
grep -q '^/media/cdrom/' /etc/palvo/Palvo.ini || fail "the test could not edit /etc/palvo/Palvo.ini"
cp /etc/palvo/Palvo.ini "$work/edited.ini"
apt-get remove -y -q palvo >"$work/remove.log" 2>&1 || fail "apt-get could not remove palvo"
left=$(while read -r path; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done <"$work/own-files")
[ "$left" = /etc/palvo/Palvo.ini ] || fail "after removal these are left: ${left:-nothing, not even Palvo.ini}"
cmp -s /etc/palvo/Palvo.ini "$work/edited.ini" || fail "the removal changed the edited Palvo.ini"

apt-get purge -y -q palvo >"$work/purge.log" 2>&1 || fail "apt-get could not purge palvo"
installed=no
left=$(cat "$work/own-files" "$work/own-folders" | while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] && echo "$path"
done)
[ -z "$left" ] || fail "after purging these are left: $left"
dpkg-query -W -f='${db:Status-Abbrev}' palvo 2>/dev/null | grep -q '^.[^n]' && fail "dpkg still knows palvo"

echo "PASS: lintian accepts $package; it installs, starts by its command with its report and sample disc, keeps the edited settings on removal, and goes without a trace on purge"
