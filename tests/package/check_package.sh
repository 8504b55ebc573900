#!/usr/bin/env bash
# The Debian package as a user gets it: made by scripts/package.sh (or the .deb given), its
# control fields and its contents (exactly what cmake --install installs, all under /usr), the
# menu entry, the software-centre metadata and the user units validated, and the programs
# unpacked into a temporary root started headless on the sample data, the daily update's
# launcher included. Nothing is installed into the system.
#
#   bash tests/package/check_package.sh [kivora_<version>_<arch>.deb]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -gt 0 ]; then
  deb=$(readlink -f "$1")
else
  deb=$(bash "$root/scripts/package.sh" | tail -n 1)
fi
build=$root/build/package
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "check_package: FAILED: $*" >&2
  failures=$((failures + 1))
}
# field NAME: the control field's value.
field() { dpkg-deb -f "$deb" "$1"; }

echo "== $deb"
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read the package"
[ "$(field Package)" = kivora ] || fail "Package is $(field Package)"
version=$(sed -n 's/.*"Kivora \([0-9.]*\) .*/\1/p' "$root/src/platform/program_version.h")
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the program's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
# The libraries the programs link (found by dpkg-shlibdeps) and the packages declared.
for p in libc6 libqt6widgets6 libqt6printsupport6 libcurl4 libssl3 libfreexl1 \
         fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n ca-certificates; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p: $depends"
done
# The single-instance hand-off needs no Qt Network, whose libraries would load at every start.
if [[ ", $depends," == *", libqt6network6"[\ ,]* ]]; then fail "Depends has libqt6network6: $depends"; fi

# The contents: the files of an installation into /usr, nothing else, nothing elsewhere.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort >"$tmp/deb.list"
DESTDIR="$tmp/installed" cmake --install "$build" --prefix /usr >/dev/null
(cd "$tmp/installed" && find . ! -type d | sed 's|^\./|/|' | sort) >"$tmp/install.list"
diff -u "$tmp/install.list" "$tmp/deb.list" >&2 || fail "the package's files differ from an installation's"
grep -v '^/usr/' "$tmp/deb.list" && fail "files outside /usr"
for f in /usr/bin/Vurn /usr/bin/kivora /usr/bin/vurndb /usr/bin/dbseed /usr/bin/make_sample_data \
         /usr/share/applications/kivora.desktop /usr/share/metainfo/jp.kivora.Kivora.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/kivora.png /usr/share/kivora/help/index.html \
         /usr/lib/systemd/user/kivora-today.service /usr/lib/systemd/user/kivora-today.timer \
         /usr/share/doc/kivora/copyright /usr/share/doc/kivora/changelog.gz; do
  grep -qx "$f" "$tmp/deb.list" || fail "$f is not in the package"
done

# Unpacked as dpkg would install it.
pkg=$tmp/root
dpkg -x "$deb" "$pkg"
# OpenSSL and libcurl are opened when the network first needs them: no program links them, so
# no start loads them.
for prog in Vurn vurndb dbseed make_sample_data; do
  if readelf -d "$pkg/usr/bin/$prog" | grep -E 'NEEDED.*(libssl|libcrypto|libcurl)' >&2; then
    fail "$prog links OpenSSL or libcurl"
  fi
done
entry=$pkg/usr/share/applications/kivora.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
for line in Exec=/usr/bin/kivora StartupWMClass=Vurn Icon=kivora 'Name[ja]=Kivora' 'Comment[ja]=日本株'; do
  grep -qF -- "$line" "$entry" || fail "the menu entry lacks $line"
done
appstreamcli validate --no-net "$pkg/usr/share/metainfo/jp.kivora.Kivora.metainfo.xml" >&2 || fail "appstreamcli validate"
# The service runs /usr/bin/kivora, which the check finds in the unpacked root (the user
# manager's verify takes no other root), with a runtime folder of its own.
units=$pkg/usr/lib/systemd/user
mkdir -p "$tmp/verify" "$tmp/runtime"
chmod 700 "$tmp/runtime"
sed "s|=/usr/bin/kivora|=$pkg/usr/bin/kivora|" "$units/kivora-today.service" >"$tmp/verify/kivora-today.service"
cp "$units/kivora-today.timer" "$tmp/verify/"
if ! out=$(XDG_RUNTIME_DIR=$tmp/runtime systemd-analyze verify --user --man=false \
             "$tmp/verify/kivora-today.service" "$tmp/verify/kivora-today.timer" 2>&1) || [ -n "$out" ]; then
  echo "$out" >&2
  fail "systemd-analyze verify"
fi
grep -qx 'ExecStart=/usr/bin/kivora --today' "$units/kivora-today.service" || fail "the service's ExecStart"
grep -qx 'SuccessExitStatus=7' "$units/kivora-today.service" || fail "exit 7 is a failure of the service"
grep -qx 'Persistent=true' "$units/kivora-today.timer" || fail "the timer is not persistent"
# Weekday evenings in Japan, once trading has ended.
grep -qx 'OnCalendar=Mon..Fri \*-\*-\* 17:00:00 Asia/Tokyo' "$units/kivora-today.timer" || fail "the timer's OnCalendar"

# A new user starts the unpacked launcher: the sample data is written into the XDG data
# folder and the program draws its window headless.
home=$tmp/home
run() { env -u KIVORA_DATA -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$@"; }
data=$home/.local/share/kivora
if run "$pkg/usr/bin/kivora" --screenshot first.png >"$tmp/start.log" 2>&1; then
  for f in vurn.tag try.hy3 first.png; do [ -s "$data/$f" ] || fail "$f is not in the data folder"; done
else
  cat "$tmp/start.log" >&2
  fail "the unpacked launcher did not start the program"
fi
[ "$(run "$pkg/usr/bin/Vurn" --version)" = "$(sed -n 's/.*PROGRAM_VERSION = "\(.*\)";/\1/p' "$root/src/platform/program_version.h")" ] \
  || fail "Vurn --version"

# The daily update on the same folder: with the sample data alone there is nothing to update
# (vurndb's 3); while the program is open on the folder it does nothing (7, a later run).
code=0
run "$pkg/usr/bin/kivora" --today >"$tmp/today.log" 2>&1 || code=$?
[ "$code" = 3 ] || { cat "$tmp/today.log" >&2; fail "kivora --today with the sample data ended with $code, not 3"; }
cp /bin/sleep "$tmp/Vurn"
(cd "$data" && exec "$tmp/Vurn" 60) &
open_pid=$!
# Until the stand-in has become "Vurn".
for _ in $(seq 1000); do
  [ "$(cat "/proc/$open_pid/comm" 2>/dev/null)" = Vurn ] && break
  sleep 0.01
done
code=0
run "$pkg/usr/bin/kivora" --today >"$tmp/today.log" 2>&1 || code=$?
kill "$open_pid"
wait "$open_pid" 2>/dev/null || true
[ "$code" = 7 ] || { cat "$tmp/today.log" >&2; fail "kivora --today with the program open ended with $code, not 7"; }

if [ "$failures" -gt 0 ]; then
  echo "check_package: $failures check(s) failed" >&2
  exit 1
fi
echo "check_package: passed"
