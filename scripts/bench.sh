#!/usr/bin/env bash
# Runs every benchmark of a build (BUILD/bench/*_bench) under a private Xvfb
# and keeps each one's output in bench-results/NAME.txt.
#
#   scripts/bench.sh [BUILD]     (default: build)
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
results="$root/bench-results"
[[ -d "$build/bench" ]] || { echo "error: no benchmarks in $build/bench; build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "error: Xvfb is needed (Debian package xvfb)" >&2; exit 1; }
mkdir -p "$results"

# Xvfb picks a free display number itself and writes it to the pipe.
displayfile=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$displayfile" 2>"$results/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 600); do
  [[ -s "$displayfile" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "error: Xvfb did not start:" >&2; cat "$results/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$displayfile" ]] || { echo "error: Xvfb did not report a display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

failed=()
for bench in "$build"/bench/*_bench; do
  [[ -x "$bench" ]] || continue
  name=$(basename "$bench")
  echo "=== $name (DISPLAY=$DISPLAY)"
  if ! "$bench" 2>&1 | tee "$results/$name.txt"; then
    failed+=("$name")
  fi
  echo
done

missed=$(grep -l "MISSED" "$results"/*_bench.txt 2>/dev/null | xargs -r -n1 basename | tr '\n' ' ')
[[ -z "$missed" ]] || echo "targets missed in: $missed"
echo "results in $results"
if ((${#failed[@]})); then
  echo "error: could not run: ${failed[*]}" >&2
  exit 1
fi
