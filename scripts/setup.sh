#!/usr/bin/env bash
# Installs the Debian packages that this machine lacks for one purpose:
#
#   scripts/setup.sh run    building and running the game
#   scripts/setup.sh test   that, plus building and running the tests and
#                           benchmarks (private X servers, a window manager,
#                           a Wayland compositor for the no-X-display test)
#
# Runs apt-get as root, or through sudo where it needs no password; otherwise
# says what is missing and the command that installs it, and fails.
set -euo pipefail

run_packages=(cmake make g++ libsdl2-dev libx11-dev)
test_packages=(
  pkg-config libxtst-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox weston
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "error: these Debian packages are missing: ${missing[*]}" >&2
  echo "install them as root, then run make again:" >&2
  if command -v sudo >/dev/null; then
    echo "  sudo sh -c '$install'" >&2
  else
    echo "  su -c '$install'" >&2
  fi
  exit 1
fi

echo "Installing missing Debian packages: ${missing[*]}"
# On the command line rather than exported: sudo resets the environment.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
