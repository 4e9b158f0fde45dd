#!/usr/bin/env bash
# The whole test suite once more, built with ThreadSanitizer and run with
# TELQUIN_THREADS=3, so that every search, however small its list, shares
# its records out among three workers; any report of a data race fails the
# run.
#
# Left out, as they cannot pass under ThreadSanitizer whatever the workers
# do: the address-space limit of the notenoughmemory cases (the sanitizer maps
# terabytes of shadow memory at start); the 1 GiB read from /dev/zero of the
# endless lists (over 30 s with every access checked, past the end-to-end
# harness's wait of 10 s); and Ctrl-Z at the plain line reader of a dumb
# terminal (the sanitizer holds a signal back while the process blocks in a
# read inside the C library, so the program never stops); and the child of a
# fork that starts threads after its parent kept some (the sanitizer does not
# support threads started in the child of a process with threads).
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${test_packages[@]}"
cmake -S . -B build-threads -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELQUIN_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-threads -j"$(nproc)"
TELQUIN_THREADS=3 TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1 \
  ctest --test-dir build-threads --output-on-failure -j"$(nproc)" \
  -E '^e2e\.(notenoughmemory|notenoughmemoryinthesearch|endlesslistinthesearch|endlesslistinthedialogue)$|ctrlzdumbterminal|thechildofaforkstartsthreadsofitsown'
