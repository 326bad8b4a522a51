#!/usr/bin/env bash
# Memory of the app showing the mailbox against the bare Qt Quick Controls window, as whole processes under
# Xvfb, taken in turns in one run: the proportional set size (from /proc/self/smaps_rollup) one second
# after each window's first frame, every window at SIZE:
#   mailbox  the app's singletons and root view with a cached page of 20 messages on "/mail" (at
#            1440x900 the wide desktop, insights column open)
#   login    the same with nothing stored, on "/login"
#   bare     the bare window with a 20-row list: the floor of this machine
# Prints each median and the ratio to the bare window (goal for the mailbox: 1.25 or less). The resident
# set size is printed beside it: other processes mapping the same libraries lower the PSS of both sides.
#
#   benchmarks/memory.sh [BUILD_DIR] [RUNS] [SIZE]     (default build/bench, 9 runs, 1440x900)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${1:-$root/build/bench}")
runs=${2:-9}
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

# One line "NAME pss_kib=N rss_kib=N" per run, the three kinds in turns.
cat >"$work/measure.sh" <<INNER
set -euo pipefail
for i in \$(seq $runs); do
  echo "mailbox \$("$bench" memory "$work/cached" /mail $size)"
  echo "login \$("$bench" memory "$work/empty" /login $size)"
  echo "bare \$("$bare" $size --memory)"
done
INNER
scripts/with-keyring xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/measure.sh" >"$work/lines.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
figure() { grep "^$1 " "$work/lines.txt" | sed -n "s/.*$2=\([0-9]*\).*/\1/p" | median; }
for name in mailbox login bare; do
  eval "${name}_pss=$(figure "$name" pss_kib) ${name}_rss=$(figure "$name" rss_kib)"
done
echo "median PSS one second after the first frame, $runs runs each at $size:"
echo "  mailbox (20 cached messages) $((mailbox_pss / 1024)) MiB, login $((login_pss / 1024)) MiB, bare window $((bare_pss / 1024)) MiB"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "  ratio to the bare window: mailbox $(ratio "$mailbox_pss" "$bare_pss"), login $(ratio "$login_pss" "$bare_pss") (goal for the mailbox: 1.25 or less)"
echo "median RSS: mailbox $((mailbox_rss / 1024)) MiB, login $((login_rss / 1024)) MiB, bare window $((bare_rss / 1024)) MiB"
