#!/usr/bin/env bash
# The GNU build of everything (program, tests, benchmarks) with warnings as errors, in the Release
# configuration that the README's commands build; the README's test run before it has no -Werror.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${test_packages[@]}" "${bench_packages[@]}"
cmake -S . -B build-werror -DTELQUIN_WERROR=ON -DTELQUIN_BENCH=ON >/dev/null
cmake --build build-werror -j"$(nproc)" -- --no-print-directory | { grep -vE '^\[ *[0-9]+%\]' || true; }
echo "-- built with no warning"
