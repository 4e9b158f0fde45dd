#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${test_packages[@]}"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTELQUIN_WERROR=ON -DTELQUIN_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
