#!/usr/bin/env bash
# Start-up to the first frame, as whole processes under Xvfb, in one hyperfine run side by side, every
# window at SIZE:
#   mailbox  the app's singletons and root view with a cached page of 20 messages, until the first
#            frame of "/mail" (at 1440x900 the wide desktop, insights column open)
#   login    the same with nothing stored, until the first frame of "/login"
#   bare     a bare Qt Quick Controls window with a 20-row list, quitting at its first frame: the
#            floor of this machine
# Prints each median and the ratio to the bare window (goal: 1.3 or less).
#
#   benchmarks/first-frame.sh [BUILD_DIR] [RUNS] [SIZE]     (default build/bench, 15 runs, 1440x900)
#
# Builds bench_first_frame and bare_window into BUILD_DIR when they are missing. The session bus and
# the keyring are private to the run (scripts/with-keyring); nothing of the user's is read.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${1:-$root/build/bench}")
runs=${2:-15}
size=${3:-1440x900}

if [ ! -x "$build/benchmarks/bench_first_frame" ] || [ ! -x "$build/benchmarks/bare_window" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRORUVIDOR_BUILD_SERVER=OFF \
    -DRORUVIDOR_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$build" --target bench_first_frame bare_window -j "$(nproc)"
fi
bench="$build/benchmarks/bench_first_frame"
bare="$build/benchmarks/bare_window"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cached" "$work/empty"
QT_QPA_PLATFORM=offscreen "$bench" prepare "$work/cached"

# Inside the private session: one X server for every run, so only the processes are timed.
scripts/with-keyring xvfb-run -a -s "-screen 0 1920x1080x24" \
  hyperfine --shell=none --warmup 3 --runs "$runs" --export-json "$work/results.json" \
  --command-name mailbox "$bench run $work/cached /mail $size" \
  --command-name login "$bench run $work/empty /login $size" \
  --command-name bare "$bare $size"

echo
jq -r '
  (.results | map({(.command): .median}) | add) as $m
  | "median to the first frame: mailbox (20 cached messages) \($m.mailbox * 1000 | round) ms, "
    + "login \($m.login * 1000 | round) ms, bare window \($m.bare * 1000 | round) ms",
    "ratio to the bare window: mailbox \($m.mailbox / $m.bare * 100 | round / 100), "
    + "login \($m.login / $m.bare * 100 | round / 100) (goal: 1.3 or less)"
' "$work/results.json"
# Any failed run (a wrong route, no frame) makes hyperfine stop with an error before this point.
