#!/usr/bin/env bash
# The Linux package: checks the man page, builds the .deb with CPack, checks
# it with lintian, installs it with dpkg, runs the installed telquin with no
# terminal in a folder holding the example list, and removes it again.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${deb_packages[@]}"

echo "-- man page"
groff -ww -z -man man/telquin.1 2>&1 | tee /tmp/telquin-groff.log
mandoc -Tlint man/telquin.1
[ ! -s /tmp/telquin-groff.log ]

echo "-- .deb"
cmake -S . -B build-pkg -DTELQUIN_WERROR=ON -DBUILD_TESTING=OFF
cmake --build build-pkg -j"$(nproc)"
rm -f build-pkg/telquin_*.deb
(cd build-pkg && cpack -G DEB)
deb="$(ls build-pkg/telquin_*.deb)"
dpkg-deb --info "$deb"
# telquin is linked against the shared runtimes; dpkg-shlibdeps finds them.
file -L build-pkg/telquin | grep -q 'dynamically linked'
depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
for library in libc6 libstdc++6; do
  grep -qw "$library" <<<"$depends" || { echo "the package does not depend on $library" >&2; exit 1; }
done

echo "-- lintian"
# lintian warns when it runs as root, so it runs as nobody, on a copy
# that user can read.
checked="$(mktemp -d)"
cp "$deb" "$checked/" && chmod -R a+rX "$checked"
if [ "$(id -u)" -eq 0 ]; then
  runuser -u nobody -- lintian --fail-on error,warning "$checked/$(basename "$deb")"
else
  lintian --fail-on error,warning "$checked/$(basename "$deb")"
fi
rm -rf "$checked"

dpkg -i "$deb"
trap 'dpkg -r telquin >/dev/null || true' EXIT
[ "$(command -v telquin)" = /usr/bin/telquin ]
for installed in /usr/share/man/man1/telquin.1.gz /usr/share/doc/telquin/copyright \
  /usr/share/doc/telquin/changelog.gz; do
  [ -f "$installed" ] || { echo "the package did not install $installed" >&2; exit 1; }
done
# The changelog's newest entry is the version packaged.
version="$(dpkg-deb --field "$deb" Version)"
zcat /usr/share/doc/telquin/changelog.gz | head -n 1 | grep -qF "telquin ($version)"

echo "-- the installed telquin, with no terminal: one search"
work="$(mktemp -d)"
cp examples/TelquinList.txt "$work/"
status=0
(cd "$work" && echo smith | setsid -w telquin >out.txt) || status=$?
people="$(grep -c '[^[:space:]]' examples/TelquinList.txt)"
printf 'Telquin phone number search: %d people on the list\n\nEnter a part of the name: \n%-18s %-18s %-24s\n\n\nPress any key to try again, or '"'"'Q'"'"' to quit\n\n' \
  "$people" Smith John "555 0142" >"$work/expected.txt"
if [ "$status" -ne 0 ] || ! cmp "$work/expected.txt" "$work/out.txt"; then
  echo "installed telquin: status $status, output:" >&2
  cat -A "$work/out.txt" >&2
  exit 1
fi
echo "installed telquin: status 0, output as expected"
rm -rf "$work"

echo "-- the installed telquin, a name or a number on the command line, from another folder"
list="$PWD/examples/TelquinList.txt"
# expect_rows STATUS ROWS ARGUMENT...: telquin with those arguments prints
# exactly ROWS and ends with STATUS.
expect_rows() {
  local wanted="$1" rows="$2" status=0 printed
  shift 2
  printed="$(cd / && setsid -w telquin "$@" </dev/null)" || status=$?
  if [ "$status" -ne "$wanted" ] || [ "$printed" != "$rows" ]; then
    echo "telquin $*: status $status (not $wanted), printed:" >&2
    printf '%s\n' "$printed" | cat -A >&2
    exit 1
  fi
  echo "telquin $*: status $status, rows as expected"
}
expect_rows 0 "$(printf '%-18s %-18s %-24s' Smith John "555 0142")" -f "$list" smith
expect_rows 0 "$(printf '%-18s %-18s %-24s' John Smith "555 0142")" -f "$list" 0142
expect_rows 1 "" -f "$list" nobodyatall
expect_rows 2 "" -f /nonexistent/list smith

dpkg -r telquin
trap - EXIT
if [ -e /usr/bin/telquin ]; then
  echo "dpkg -r left /usr/bin/telquin" >&2
  exit 1
fi
echo "package built, installed, run and removed"
