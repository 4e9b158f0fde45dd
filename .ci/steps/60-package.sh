#!/usr/bin/env bash
# The Linux package: checks the man page, builds the .deb with CPack, installs
# it with dpkg, runs the installed telquin with no terminal in a folder
# holding the example list, and removes the package again.
set -euo pipefail
apt_install cmake make g++ dpkg-dev file groff-base mandoc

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
# Dependencies come from dpkg-shlibdeps: libc6 for a dynamically linked
# telquin; none where it is linked statically (see CMakeLists.txt).
if file -L build-pkg/telquin | grep -q 'dynamically linked'; then
  dpkg-deb --field "$deb" Depends | grep -q libc6
else
  [ -z "$(dpkg-deb --field "$deb" Depends)" ]
fi

dpkg -i "$deb"
trap 'dpkg -r telquin >/dev/null || true' EXIT
[ "$(command -v telquin)" = /usr/bin/telquin ]
[ -f /usr/share/man/man1/telquin.1 ]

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

dpkg -r telquin
trap - EXIT
if [ -e /usr/bin/telquin ]; then
  echo "dpkg -r left /usr/bin/telquin" >&2
  exit 1
fi
echo "package built, installed, run and removed"
