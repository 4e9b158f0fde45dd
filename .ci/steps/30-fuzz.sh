#!/usr/bin/env bash
# Fuzzing: builds fuzz_list, fuzz_search, fuzz_unicode, fuzz_csv and
# fuzz_vcard with clang, libFuzzer and the sanitizers, then runs each for a bounded time
# (TELQUIN_FUZZ_SECONDS, 60 by default) from the seed corpus in fuzz/corpus.
# Any finding fails the run: a crash, a sanitizer report, a difference from
# the plain method, a leak or an input that takes longer than 10 seconds. A
# finding is kept under build-fuzz/run/TARGET/findings; once the fault is
# fixed, copy the input into fuzz/corpus/TARGET, so that the unit tests
# replay it from then on (those of list, search, csv and vcard; fuzz_unicode needs
# utf8proc, which the Windows tests lack, and its corpus is only the seed of
# this run).
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
apt_install "${fuzz_packages[@]}"

seconds="${TELQUIN_FUZZ_SECONDS:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTELQUIN_WERROR=ON -DTELQUIN_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build-fuzz -j"$(nproc)" --target fuzz_list fuzz_search fuzz_unicode fuzz_csv fuzz_vcard

# Inputs stay below a few KB: a list target run costs about its input's
# size times the searches over it, and many small lists find more in a
# minute than a few large ones. The large seeds are replayed whole by the
# unit tests.
declare -A maxlength=([list]=2048 [search]=4096 [unicode]=1024 [csv]=4096 [vcard]=4096)
for target in list search unicode csv vcard; do
  work="build-fuzz/run/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  echo "-- fuzz_$target for $seconds seconds"
  # New inputs go to the scratch corpus; the seeds in the repository stay as
  # they are.
  status=0
  ./build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len="${maxlength[$target]}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" \
    "$work/corpus" "fuzz/corpus/$target" >"$work/log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units' "$work/log" || true
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/findings")" ]; then
    tail -n 60 "$work/log"
    echo "fuzz_$target: finding (status $status), kept in $work/findings" >&2
    exit 1
  fi
done
