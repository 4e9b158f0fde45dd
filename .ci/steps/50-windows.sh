#!/usr/bin/env bash
# Windows: cross-builds telquin for 32-bit and 64-bit Windows with MinGW-w64,
# checks that telquin.exe needs no DLL beyond Windows' own, runs the unit
# tests of both under Wine, the smoke test of telquin.exe in a
# pseudo-terminal (a Latin-1 list read with --encoding=latin1 among its
# cases), and makes the .zip of each.
set -euo pipefail

. "$(dirname "$0")/../lib.sh"
# wine32 comes from Debian's i386 architecture. GoogleTest is built for
# Windows from the sources that libgtest-dev brings.
add_i386
apt_install "${windows_packages[@]}"

# One Wine prefix for this run, made once. The Wine server and its services
# are started here, away from CTest's output pipes: a service started by the
# first test would hold that test's pipe open, and CTest would wait for it.
export WINEPREFIX
WINEPREFIX="$(mktemp -d /tmp/telquin-wine.XXXXXX)"
export WINEDEBUG=-all
wineserver -p
trap 'wineserver -k || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i </dev/null >"$WINEPREFIX/wineboot.log" 2>&1

for target in i686:build-win32 x86_64:build-win64; do
  arch="${target%%:*}"
  dir="${target##*:}"
  echo "-- $arch: build, unit tests under Wine, .zip"
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" -DTELQUIN_WERROR=ON
  cmake --build "$dir" -j"$(nproc)"

  dlls="$("$arch-w64-mingw32-objdump" -p "$dir/telquin.exe" | sed -n 's/^\s*DLL Name: //p' | sort -u | tr '\n' ' ')"
  echo "telquin.exe imports: $dlls"
  for dll in $dlls; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll) ;;
      *) echo "telquin.exe needs $dll: the runtimes must be linked statically" >&2; exit 1 ;;
    esac
  done

  # One at a time: Wine's tmpfile() gives the same name to processes that
  # ask at the same moment, so parallel test processes share scratch files.
  # Now and then Wine cannot start a test at all ("Application could not be
  # started"): a test that fails is run once more, and fails the stage only
  # when it fails again.
  ctest --test-dir "$dir" --output-on-failure -j1 --timeout 120 --repeat until-pass:2

  (cd "$dir" && cpack -G ZIP)
  zip="$(ls "$dir"/telquin-*-win*.zip)"
  contents="$(cmake -E tar tf "$zip" | sed 's|^[^/]*/||' | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ')"
  if [ "$contents" != "LICENSE README.md TelquinList.txt telquin.exe " ]; then
    echo "$zip holds: $contents" >&2
    exit 1
  fi
  echo "$zip: $contents"
done

echo "-- smoke test of telquin.exe under Wine in a pseudo-terminal"
timeout 300 python3 tests/wine/smoke.py build-win32/telquin.exe
timeout 300 python3 tests/wine/smoke.py build-win64/telquin.exe
