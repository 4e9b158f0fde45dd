# Shared by .ci/run and every stage in .ci/steps, which source it: nothing
# here runs on its own. A stage started by hand (bash .ci/steps/NAME) gets the
# same helpers as one started by .ci/run, so each can run from a fresh clone.

# shellcheck disable=SC2034 # the sets are read by the scripts that source this file

export DEBIAN_FRONTEND=noninteractive

# The Debian packages of each kind of work, named once here so that the
# stages cannot drift apart; a stage installs the sets of what it does.
# host_packages: what .ci/run needs on the machine it runs on to make the
# fresh roots.
host_packages=(debootstrap)
# build_packages: what building the program alone needs.
build_packages=(cmake make g++ libncurses-dev unicode-data)
# test_packages: the program and every test (GoogleTest, the terminfo
# entries the end-to-end suite sets TERM to, utf8proc for the Unicode
# checks). This is the README's package line: in-root.sh checks that the
# two name the same packages.
test_packages=("${build_packages[@]}" ncurses-term libgtest-dev libgmock-dev libutf8proc-dev)
# bench_packages: the program and the benchmarks.
bench_packages=("${build_packages[@]}" libbenchmark-dev)
# fuzz_packages: the program and the tests built with clang, libFuzzer and
# clang's sanitizers.
fuzz_packages=("${test_packages[@]}" clang libclang-rt-14-dev)
# static_packages: the clang build of everything (benchmarks and fuzz
# targets too) and the analysers; the MinGW C++ headers let clang-tidy read
# the Windows sides.
static_packages=("${fuzz_packages[@]}" libbenchmark-dev clang-tidy cppcheck clang-format
  g++-mingw-w64-x86-64-posix)
# windows_packages: the MinGW-w64 cross-builds (GoogleTest built for Windows
# from the sources libgtest-dev brings; the Unicode tables made natively),
# and Wine to run them; wine32 needs the i386 architecture (add_i386).
windows_packages=(cmake make g++ unicode-data libgtest-dev libgmock-dev python3 g++-mingw-w64-i686
  g++-mingw-w64-x86-64 wine wine64 wine32:i386)
# deb_packages: the Debian package, its man page and lintian's check.
deb_packages=("${build_packages[@]}" dpkg-dev file groff-base mandoc lintian)

# apt_install PACKAGE...: installs the Debian packages that are missing,
# without recommends, so that a stage that forgets one fails. A package
# named twice (in two sets) counts once. The package lists are refreshed
# only when an install fails for want of them.
apt_install() {
  local missing=() package
  local -A seen=()
  for package in "$@"; do
    [ -n "${seen[$package]:-}" ] && continue
    seen[$package]=1
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]} (install them as root)" >&2
    return 1
  fi
  echo "-- installing ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
}

# add_i386: lets apt install packages of Debian's i386 architecture (wine32).
add_i386() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt-get update -qq
  fi
}

# stage_description FILE: the first sentence of the comment at the top of a
# stage, after its shebang, on one line: it says what the stage does.
stage_description() {
  sed -n '2,/^[^#]/{/^#/{s/^# *//;p}}' "$1" | tr '\n' ' ' | sed 's/\. .*/./; s/ *$//'
}

# Every stage works from the top of the tree, wherever it is started from.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
