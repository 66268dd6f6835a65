#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need and
# that this machine lacks. Runs apt-get as root or through sudo; otherwise
# names the packages to install and fails.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libsdl2-dev libx11-dev libxtst-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "error: these Debian packages are needed: ${missing[*]}" >&2
  echo "install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
