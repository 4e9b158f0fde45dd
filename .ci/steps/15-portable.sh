#!/usr/bin/env bash
# The portable code: the whole test suite once more, natively, built with
# TELQUIN_PORTABLE, so that the fallbacks of the SSE2 and GNU fast paths
# (8-byte words in place of 16-byte registers, no builtins) are compiled and
# held to the same tests as the fast paths.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${test_packages[@]}"

echo "-- portable build with warnings as errors"
cmake -S . -B build-portable -DTELQUIN_PORTABLE=ON -DTELQUIN_WERROR=ON
cmake --build build-portable -j"$(nproc)"

echo "-- the test suite on the portable build"
ctest --test-dir build-portable --output-on-failure -j"$(nproc)"
