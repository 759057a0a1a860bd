#!/usr/bin/env bash
# gui_start.sh PROGRAM REGION_DIR [RUNS]: how long the main window takes to be
# mapped (viewable) under a window manager, from the program's launch; one
# line per run, then the median. Runs in its own virtual display (xvfb-run,
# openbox, xdotool from Debian).
set -euo pipefail
program="$(realpath "$1")" region="$(realpath "$2")" runs="${3:-9}"
if [ -z "${TEMBROOK_GUI_START_INNER:-}" ]; then
  export TEMBROOK_GUI_START_INNER=1
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 1
home="$(mktemp -d)"  # no remembered window places or region
times=()
for ((i = 0; i <= runs; i++)); do
  start=$(date +%s%N)
  HOME="$home" TEMBROOK_SPREADSHEET=builtin "$program" --region "$region" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window appeared" >&2; exit 1; }
  done
  end=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  ms=$(( (end - start) / 1000000 ))
  if [ "$i" -eq 0 ]; then echo "warm-up ${ms} ms"; continue; fi  # fills the region's caches, as an earlier start would
  echo "run $i ${ms} ms"
  times+=("$ms")
done
rm -rf "$home"
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median " a[int((NR+1)/2)] " ms"}'
