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
#
# Without dpkg and apt-get (Fedora, Arch, ...) it checks and installs
# nothing: it names what the build needs and lets it go on, and the build's
# own checks then say what is missing.
set -euo pipefail

# Each Debian package with what it stands for on any other system.
run_needs=(
  "cmake:CMake 3.20 or later"
  "make:make"
  "g++:a C++20 compiler (GCC 11 or later, or Clang 14 or later)"
  "libsdl2-dev:SDL2 2.0.18 or later, development files"
  "libx11-dev:Xlib (libX11), development files"
)
test_needs=(
  "pkg-config:pkg-config"
  "libxtst-dev:libXtst (XTEST and RECORD), development files"
  "libpng-dev:libpng, development files"
  "libgtest-dev:GoogleTest"
  "libgmock-dev:GoogleMock"
  "libbenchmark-dev:Google Benchmark"
  "xvfb:Xvfb"
  "openbox:openbox"
  "weston:weston"
)

case "${1:-test}" in
  run) needs=("${run_needs[@]}") ;;
  test) needs=("${run_needs[@]}" "${test_needs[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "No dpkg/apt-get here: scripts/setup.sh checks and installs nothing." >&2
  echo "Install these with your system's package manager if the build says they are missing:" >&2
  for need in "${needs[@]}"; do echo "  - ${need#*:}" >&2; done
  exit 0
fi

packages=("${needs[@]%%:*}")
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
