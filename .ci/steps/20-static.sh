#!/usr/bin/env bash
# Static analysis: everything built with clang and warnings as errors (the
# GNU one is 05-werror), clang-tidy and cppcheck with zero
# findings over the program's sources and the fuzz harness, and the layout
# of every C++ file of src, tests, bench and fuzz checked against
# .clang-format.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${static_packages[@]}"

echo "-- clang build with warnings as errors"
CC=clang CXX=clang++ cmake -S . -B build-static -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DTELQUIN_WERROR=ON -DTELQUIN_BENCH=ON -DTELQUIN_FUZZ=ON
cmake --build build-static -j"$(nproc)"

# The Windows sides (src/*/*_windows.cpp) are built only by the MinGW
# cross-build, so they are not in this build's compile commands: clang-tidy
# reads them for the MinGW target below, with the MinGW C++ library headers.
sources=()
windows_sources=()
for source in src/*.cpp src/*/*.cpp; do
  case "$source" in
    src/*_windows.cpp) windows_sources+=("$source") ;;
    *) sources+=("$source") ;;
  esac
done
analysed=("${sources[@]}" tools/*.cpp fuzz/*.cpp tests/corpus_test.cpp)

echo "-- clang-tidy"
# Only the findings are shown, not clang-tidy's count of suppressed warnings.
printf '%s\n' "${analysed[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p build-static --quiet 2>&1 |
  { grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; }
mingw_includes=()
while read -r directory; do
  mingw_includes+=(-isystem "$directory")
done < <(x86_64-w64-mingw32-g++-posix -std=c++17 -x c++ -E -v - </dev/null 2>&1 |
  sed -n '/search starts here:/,/End of search list/p' | grep '/c++')
clang-tidy --quiet "${windows_sources[@]}" -- -std=c++17 --target=x86_64-w64-mingw32 \
  -I src/core -I src/dialogue -I src/console -I build-static/generated \
  "${mingw_includes[@]}" -isystem /usr/x86_64-w64-mingw32/include 2>&1 |
  { grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; }

echo "-- cppcheck"
# One report is turned off, for one file: legacyUninitvar in
# testsupport/plainsearch.h (read by the fuzz harness), where the slot for surplus
# words is only ever written through a pointer before it is read; cppcheck
# takes the choice of that pointer for a read.
cppcheck --quiet --error-exitcode=1 --std=c++17 --language=c++ \
  --enable=warning,style,performance,portability --inline-suppr \
  --library=posix --library=googletest -I src/core -I src/dialogue -I src/console -I testsupport \
  --suppress=missingIncludeSystem \
  --suppress=legacyUninitvar:testsupport/plainsearch.h \
  src/*.cpp src/*/*.cpp fuzz/*.cpp tests/corpus_test.cpp

echo "-- clang-format"
find src tests testsupport bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 clang-format --dry-run --Werror
