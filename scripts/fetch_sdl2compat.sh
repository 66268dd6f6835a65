#!/usr/bin/env bash
# Fetches SDL 2 over SDL 3 (sdl2-compat) from Debian 13 (trixie) for the
# tests that run the window tests a second time on it, and unpacks it into
# DIR (make test passes build/sdl2-compat):
#
#   scripts/fetch_sdl2compat.sh DIR
#
# Debian 13's binary packages are taken through a private apt configuration
# under DIR, from the same archive as this system's own apt sources; the
# system's sources, lists and cache stay untouched. Nothing is fetched again
# once DIR/root is complete.
#
# The result, for the tests to read:
#   DIR/complete     DIR/root holds the packages (their names and versions
#                    inside); run a program on them with
#                    DIR/root/usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2
#                      --library-path <its sdl2-compat folder>:<its folder>:
#                      /lib/x86_64-linux-gnu:/usr/lib/x86_64-linux-gnu PROGRAM
#   DIR/unavailable  the packages could not be fetched: why, on one line. The
#                    tests then skip and say so. The next run tries again.
set -euo pipefail

packages=(libsdl2-compat libsdl3-0 libc6 libpipewire-0.3-0t64 libdecor-0-0)
suite=trixie
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
libdir=usr/lib/x86_64-linux-gnu
# What the tests run on: Debian 13's loader and C library (SDL 3 needs glibc
# 2.38 or later), sdl2-compat and SDL 3.
needed=("$libdir/ld-linux-x86-64.so.2" "$libdir/libc.so.6" "$libdir/sdl2-compat/libSDL2-2.0.so.0"
        "$libdir/libSDL3.so.0")

[[ $# -eq 1 ]] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)

# One fetch at a time into DIR.
exec 9>"$dir/.lock"
flock 9

complete() {
  [[ -f "$dir/complete" ]] || return 1
  local f
  for f in "${needed[@]}"; do [[ -e "$dir/root/$f" ]] || return 1; done
}

if complete; then
  exit 0
fi
rm -f "$dir/complete" "$dir/unavailable"

# Gives up: the tests on sdl2-compat will skip, naming this reason.
unavailable() {
  echo "$*" >"$dir/unavailable"
  echo "warning: sdl2-compat over SDL 3 is not available, its tests will be skipped: $*" >&2
  exit 0
}

arch=$(dpkg --print-architecture 2>/dev/null || true)
[[ "$arch" == amd64 ]] ||
  unavailable "Debian 13's packages are fetched for amd64 only; this system is ${arch:-not Debian}"

# The Debian archive that this system's own apt sources name for its release
# (deb822 .sources files, then one-line .list files).
codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
[[ -n "$codename" ]] || unavailable "/etc/os-release names no release codename"

archive_in_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    # Stanzas are separated by blank lines; fields may be continued on
    # indented lines, which no field read here uses.
    awk -v want="$codename" '
      function check() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " want " ") && uris != "") {
          split(uris, u, " "); print u[1]; found = 1; exit
        }
        types = ""; suites = ""; uris = ""; enabled = ""
      }
      /^[ \t]*$/ { check(); next }
      /^#/ { next }
      {
        line = $0; sub(/^[^:]*:[ \t]*/, "", line); gsub(/[ \t]+/, " ", line); sub(/ $/, "", line)
        key = tolower($1)
        if (key == "types:") types = line
        else if (key == "suites:") suites = line
        else if (key == "uris:") uris = line
        else if (key == "enabled:") enabled = tolower(line)
      }
      END { if (!found) check() }' "$file"
  done
}

archive_in_lists() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    # deb [options] URI suite components
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" |
      awk -v want="$codename" '$1 == "deb" && $3 == want { print $2; exit }'
  done
}

archive=$( { archive_in_sources; archive_in_lists; } | head -n 1)
[[ -n "$archive" ]] ||
  unavailable "this system's apt sources name no Debian archive for $codename"

work="$dir/apt"
rm -rf "$work" "$dir/root" "$dir/root.new"
mkdir -p "$work/state/lists/partial" "$work/cache/archives/partial" "$work/debs"
touch "$work/state/status"
echo "deb [signed-by=$keyring] $archive $suite main" >"$work/sources.list"
apt=(apt-get -q
     -o "Dir::Etc::sourcelist=$work/sources.list"
     -o "Dir::Etc::sourceparts=-"
     -o "Dir::State=$work/state"
     -o "Dir::State::status=$work/state/status"
     -o "Dir::Cache=$work/cache")
# As root apt downloads as its own user, who cannot write here.
[[ $(id -u) -eq 0 ]] && apt+=(-o "APT::Sandbox::User=root")

log="$work/log"
echo "Fetching ${packages[*]} from $archive $suite into $dir"
if ! "${apt[@]}" update >"$log" 2>&1; then
  unavailable "apt-get update for $archive $suite failed: $(grep -E '^(E|W):' "$log" | head -n 3 | tr '\n' ' ')"
fi
if ! (cd "$work/debs" && "${apt[@]}" download "${packages[@]}") >>"$log" 2>&1; then
  unavailable "apt-get download ${packages[*]} failed: $(grep -E '^(E|W):' "$log" | head -n 3 | tr '\n' ' ')"
fi

mkdir -p "$dir/root.new"
for deb in "$work/debs"/*.deb; do
  dpkg-deb -x "$deb" "$dir/root.new"
  dpkg-deb -f "$deb" Package Version | sed 's/^[^:]*: //' | paste -sd ' ' >>"$dir/root.new/.packages"
done
mv "$dir/root.new" "$dir/root"
for f in "${needed[@]}"; do
  [[ -e "$dir/root/$f" ]] || unavailable "the unpacked packages lack $f"
done
cp "$dir/root/.packages" "$dir/complete"
rm -rf "$work/cache" "$work/debs" "$work/state/lists"
echo "sdl2-compat over SDL 3 unpacked in $dir/root:"
sed 's/^/  /' "$dir/complete"
