#!/usr/bin/env bash
# The CI run inside the fresh root that .ci/run makes: installs exactly the
# packages of the README's line, runs the README's two commands verbatim as
# the unprivileged user ci with no terminal and no standard input, then every
# stage of .ci/steps in name order, as root, each installing what it needs.
# With the argument readme only the README's set-up and commands run (the
# Debian 13 root); with all, or none, the stages too.
set -euo pipefail
what="${1:-all}"
cd /home/ci/telquin
. .ci/lib.sh

timings=()
# timed NAME COMMAND...: runs one stage and keeps its time for the summary.
timed() {
  local name="$1" started=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%5d s  %s' $((SECONDS - started)) "$name")")
}

# as_ci COMMAND: runs a shell command as ci in ci's copy of the tree, in a
# session of its own (no controlling terminal) with no standard input.
as_ci() {
  runuser -u ci -- env -i PATH=/usr/bin:/bin HOME=/home/ci LANG=C.UTF-8 \
    setsid -w bash -c "cd /home/ci/telquin && $1" </dev/null
}

# The package line and the two commands are read from README.md itself, so
# that CI proves what a newcomer reads.
read -r -a packages < <(grep -o 'apt-get install [^`]*' README.md | head -n 1 | sed 's/^apt-get install //')
readme_commands="$(sed -n '/^```sh$/,/^```$/{/^```/d;p}' README.md | head -n 2)"
run_command="$(sed -n 1p <<<"$readme_commands")"
test_command="$(sed -n 2p <<<"$readme_commands")"

# The README's line is the set test_packages of lib.sh, which the stages
# that build and run the tests install: the two may not drift apart.
readme_line_is_test_packages() {
  local readme sets
  readme="$(printf '%s\n' "${packages[@]}" | sort -u)"
  sets="$(printf '%s\n' "${test_packages[@]}" | sort -u)"
  if [ "$readme" != "$sets" ]; then
    echo "the README's package line and test_packages in .ci/lib.sh differ:" >&2
    diff <(echo "$readme") <(echo "$sets") >&2 || true
    return 1
  fi
}

readme_setup() {
  readme_line_is_test_packages
  echo "== README set-up: apt-get install ${packages[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
}

readme_run() {
  echo "== README, first command (builds and starts telquin on the example list), as ci: $run_command"
  local status=0
  as_ci "$run_command" >/tmp/readme-run.log 2>&1 || status=$?
  tail -n 5 /tmp/readme-run.log
  if [ "$status" -ne 0 ] || ! grep -q '^Telquin phone number search: [0-9]* people on the list' /tmp/readme-run.log; then
    echo "the README's first command ended with status $status, without the banner" >&2
    cat /tmp/readme-run.log >&2
    return 1
  fi
}

readme_test() {
  echo "== README, second command (builds and runs every test), as ci: $test_command"
  as_ci "$test_command"
}

timed "README set-up" readme_setup
timed "README, first command" readme_run
timed "README, second command" readme_test

if [ "$what" = readme ]; then
  echo "== stage times"
  printf '%s\n' "${timings[@]}"
  exit 0
fi

for step in .ci/steps/*.sh; do
  [ -e "$step" ] || continue
  name="$(basename "$step" .sh)"
  echo "== $name: $(stage_description "$step")"
  timed "$name" bash "$step" </dev/null
done

echo "== stage times"
printf '%s\n' "${timings[@]}"
