#!/usr/bin/env bash
# scripts/setup.sh on machines that it sees through a PATH of its own: one
# without dpkg and apt-get, and Debian ones whose dpkg-query, apt-get and id
# are stand-ins that answer as the case needs and note how they were called.
#
#   tests/scripts/setup_test.sh [SETUP]   (default: scripts/setup.sh beside it)
set -uo pipefail

setup=${1:-$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A fresh folder for PATH with the tools that setup.sh calls: bash (its
# interpreter, through env) and env itself; the case adds its stand-ins.
machine() {
  bin="$work/$1"
  mkdir -p "$bin"
  ln -s "$(command -v bash)" "$bin/bash"
  ln -s "$(command -v env)" "$bin/env"
}

# A stand-in command: `body` is the bash that it runs.
stand_in() {
  printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}

# Runs setup.sh for `purpose` on the machine in $bin; sets status and out
# (stdout and stderr together).
run_setup() {
  out=$(PATH="$bin" "$(command -v bash)" "$setup" "$1" 2>&1)
  status=$?
}

expect_status() {
  [[ $status -eq $1 ]] || fail "$2: exit status $status, expected $1; it said: $out"
}

expect_said() {
  [[ $out == *"$1"* ]] || fail "$2: did not say \"$1\"; it said: $out"
}

expect_not_said() {
  [[ $out != *"$1"* ]] || fail "$2: said \"$1\"; it said: $out"
}

# No dpkg or apt-get (Fedora, Arch): names what is needed and lets the build
# go on.
machine no-dpkg
stand_in id 'echo 1000'
run_setup run
expect_status 0 "without dpkg, run"
for need in "C++20 compiler" "CMake" "SDL2" "Xlib"; do expect_said "$need" "without dpkg, run"; done
expect_not_said "GoogleTest" "without dpkg, run"
run_setup test
expect_status 0 "without dpkg, test"
for need in "C++20 compiler" "CMake" "SDL2" "Xlib" "GoogleTest" "GoogleMock" "Google Benchmark" \
  "pkg-config" "libXtst" "libpng" "Xvfb" "openbox" "weston"; do
  expect_said "$need" "without dpkg, test"
done

# Debian with every package installed: nothing to do, apt-get is not run.
machine debian-complete
stand_in dpkg-query 'printf "install ok installed"'
stand_in apt-get "echo \"\$*\" >>'$bin/apt-get.log'"
stand_in id 'echo 0'
run_setup test
expect_status 0 "Debian, all installed"
[[ ! -e "$bin/apt-get.log" ]] || fail "Debian, all installed: apt-get ran: $(cat "$bin/apt-get.log")"

# Debian as root with SDL's and Xvfb's packages missing: apt-get installs
# just those.
machine debian-root
stand_in dpkg-query 'case "$*" in *libsdl2-dev*|*xvfb*) exit 1 ;; *) printf "install ok installed" ;; esac'
stand_in apt-get "echo \"\$*\" >>'$bin/apt-get.log'"
stand_in id 'echo 0'
run_setup test
expect_status 0 "Debian as root"
calls=$(cat "$bin/apt-get.log" 2>/dev/null)
expected=$'update -qq\ninstall -y -qq --no-install-recommends libsdl2-dev xvfb'
[[ $calls == "$expected" ]] || fail "Debian as root: apt-get was called as [$calls], expected [$expected]"

# Debian, not root and no sudo: names the missing package and the command,
# and fails.
machine debian-user
stand_in dpkg-query 'case "$*" in *libsdl2-dev*) exit 1 ;; *) printf "install ok installed" ;; esac'
stand_in apt-get "echo \"\$*\" >>'$bin/apt-get.log'"
stand_in id 'echo 1000'
run_setup run
expect_status 1 "Debian without root"
expect_said "these Debian packages are missing: libsdl2-dev" "Debian without root"
expect_said "su -c 'apt-get update && apt-get install -y --no-install-recommends libsdl2-dev'" \
  "Debian without root"
[[ ! -e "$bin/apt-get.log" ]] || fail "Debian without root: apt-get ran"

if ((failures)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "setup.sh: every case passed"
