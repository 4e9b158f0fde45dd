# Shared by .ci/run and every stage in .ci/steps, which source it: nothing
# here runs on its own. A stage started by hand (bash .ci/steps/NAME) gets the
# same helpers as one started by .ci/run, so each can run from a fresh clone.

export DEBIAN_FRONTEND=noninteractive

# apt_install PACKAGE...: installs the Debian packages that are missing,
# without recommends, so that a stage that forgets one fails. The package
# lists are refreshed only when an install fails for want of them.
apt_install() {
  local missing=() package
  for package in "$@"; do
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
