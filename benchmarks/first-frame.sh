#!/usr/bin/env bash
# Start-up to the first frame, as whole processes under Xvfb, side by side in one run taking turns, every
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

# Inside the private session: one X server for every run, so only the processes are timed. The three
# commands take turns, run after run, so that a slow spell of the machine falls on all three alike
# (one after the other, a spell that lasted a few seconds moved the ratios by a third).
cat >"$work/rounds.sh" <<'ROUNDS'
#!/usr/bin/env bash
set -euo pipefail
runs=$1; shift
warmups=3
for ((round = 1; round <= warmups + runs; ++round)); do
  for entry in "$@"; do
    name=${entry%%=*}
    read -r -a command <<<"${entry#*=}"
    start=$(date +%s%N)
    if ! "${command[@]}" >/dev/null; then
      echo "$name failed" >&2
      exit 1
    fi
    end=$(date +%s%N)
    if ((round > warmups)); then
      echo "$name $(((end - start) / 1000))"
    fi
  done
done
ROUNDS
scripts/with-keyring xvfb-run -a -s "-screen 0 1920x1080x24" \
  bash "$work/rounds.sh" "$runs" \
  "mailbox=$bench run $work/cached /mail $size" \
  "login=$bench run $work/empty /login $size" \
  "bare=$bare $size" >"$work/times.txt"

# Microseconds per run, by command: the median of each, then the ratios.
median() {
  grep "^$1 " "$work/times.txt" | cut -d' ' -f2 | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
mailbox=$(median mailbox)
login=$(median login)
bare_time=$(median bare)
echo
awk -v m="$mailbox" -v l="$login" -v b="$bare_time" -v n="$runs" 'BEGIN {
  printf "median to the first frame (%d runs each, taking turns): mailbox (20 cached messages) %.0f ms, login %.0f ms, bare window %.0f ms\n", n, m / 1000, l / 1000, b / 1000
  printf "ratio to the bare window: mailbox %.2f, login %.2f (goal: 1.3 or less)\n", m / b, l / b
}'
# Any failed run (a wrong route, no frame) stops the rounds with an error before this point.
