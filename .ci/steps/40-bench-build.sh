#!/usr/bin/env bash
# Keeps the benchmarks building: configures and builds the list generator and
# the benchmark with warnings as errors, and writes one small list with the
# generator. No timing is run here; timings are taken by hand (bench/README.md).
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${bench_packages[@]}"
cmake -S . -B build-ci-bench -DTELQUIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release -DTELQUIN_WERROR=ON \
  -DBUILD_TESTING=OFF
cmake --build build-ci-bench -j"$(nproc)" --target telquin_generate telquin_bench
./build-ci-bench/bench/telquin_generate 1000 7 >build-ci-bench/TelquinList.txt
# A thousand lines, each of three words.
test "$(wc -l <build-ci-bench/TelquinList.txt)" -eq 1000
test -z "$(awk 'NF != 3' build-ci-bench/TelquinList.txt)"
