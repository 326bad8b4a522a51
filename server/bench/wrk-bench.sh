#!/usr/bin/env bash
# Load test of roruvidor-server over HTTPS on loopback: starts a server on a temporary data dir, signs in,
# then lets wrk fetch inbox pages and message details, 32 connections for 20 s each, and prints requests
# per second and latency percentiles.
#
#   server/bench/wrk-bench.sh [--server PATH] [--duration 20s] [--connections 32] [--threads 2]
#                             [--modes "page detail"]
#
# Modes: page (inbox pages of 20), detail (a message as the client opens it), count (the unread
# notification count: the smallest signed-in request, which shows the fixed cost of TLS, HTTP and the token).
#
# PATH defaults to the first roruvidor-server found under build/. The demo seed (--seed-demo) supplies the
# mailbox when it is available; otherwise a user is registered and a mailbox is filled by sending mail.
# The server runs with --rate-limit 0: the per-session limit would otherwise answer most requests 429.
# With BENCH_PERF=DIR set, each run is also recorded by `perf record` into DIR/<mode>.perf (call graphs
# by frame pointers, or as BENCH_PERF_CALL_GRAPH says, such as "dwarf").
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
server=""
duration=20s
connections=32
threads=2
modes="page detail"
while [ $# -gt 0 ]; do
  case $1 in
    --server) server=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$server" ]; then
  server=$(find "$root/build" -type f -name roruvidor-server -perm -u+x 2>/dev/null | head -n 1)
fi
if [ -z "$server" ] || [ ! -x "$server" ]; then
  echo "roruvidor-server not found; build it or pass --server PATH" >&2
  exit 1
fi
for tool in wrk curl python3 openssl; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$root/scripts/dev-cert" "$work/cert" >/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="https://localhost:$port/api/v1"

start_server() {
  "$server" --listen "127.0.0.1:$port" --data-dir "$work/data" --cert "$work/cert/server.pem" \
    --key "$work/cert/server.key" --rate-limit 0 --access-ttl 3600 \
    --connections-per-address $((connections + 8)) "$@" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    if curl -s -o /dev/null --cacert "$work/cert/ca.pem" "$base/app/version"; then
      return 0
    fi
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null || true
      server_pid=""
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# api METHOD PATH [JSON] [TOKEN]: prints the body, fails on a status other than 2xx.
api() {
  local auth=()
  [ -n "${4:-}" ] && auth=(-H "Authorization: Bearer $4")
  curl -sS --fail-with-body --cacert "$work/cert/ca.pem" -X "$1" "${auth[@]}" \
    -H 'Content-Type: application/json' ${3:+--data "$3"} "$base$2"
}

json_get() { python3 -c 'import json, sys; print(json.load(sys.stdin)'"$1"')'; }

seeded=no
if start_server --seed-demo; then
  seeded=yes
else
  start_server || { echo "the server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
fi

token=""
if [ "$seeded" = yes ] && [ -f "$work/data/demo-accounts.txt" ]; then
  # The seed's account file names each address with its password; the password is the last field.
  email=demo@roruvidor.test
  password=$(grep -i "$email" "$work/data/demo-accounts.txt" | head -n 1 | awk '{print $NF}')
  token=$(api POST /auth/login "{\"email\":\"$email\",\"password\":\"$password\"}" 2>/dev/null |
    json_get '["accessToken"]' 2>/dev/null) || token=""
fi
if [ -z "$token" ]; then
  seeded="$seeded (mailbox filled by the script)"
  email=bench@roruvidor.test
  token=$(api POST /auth/login "{\"email\":\"$email\",\"password\":\"bench-password\",\"name\":\"Bench\"}" |
    json_get '["accessToken"]')
  account=$(api POST /mail-accounts \
    "{\"email\":\"$email\",\"displayName\":\"Bench\",\"username\":\"$email\",\"password\":\"unused\"}" "$token" |
    json_get '["id"]')
  for i in $(seq 1 120); do
    body="Message $i of the benchmark mailbox. It has a paragraph of ordinary text, a link to https://example.com/$i and enough words to look like mail."
    api POST /mail/send "{\"accountId\":\"$account\",\"to\":\"$email\",\"subject\":\"Benchmark message $i\",\"body\":\"$body\",\"attachments\":[]}" "$token" >/dev/null
  done
fi

page=$(api GET "/mail/inbox?page=0&size=100" "" "$token")
total=$(echo "$page" | json_get '["totalElements"]')
ids=$(echo "$page" | python3 -c 'import json, sys; print(",".join("\"%s\"" % m["id"] for m in json.load(sys.stdin)["content"]))')
pages=$(( (total + 19) / 20 ))
[ "$pages" -gt 0 ] || { echo "the inbox is empty" >&2; exit 1; }

cat >"$work/bench.lua" <<LUA
local token = "$token"
local pages = $pages
local ids = { $ids }
local mode = os.getenv("BENCH_MODE")
wrk.headers["Authorization"] = "Bearer " .. token
wrk.headers["Accept"] = "application/json"
request = function()
  if mode == "detail" then
    return wrk.format("GET", "/api/v1/mail/" .. ids[math.random(#ids)] .. "?analyze=true&language=en")
  elseif mode == "count" then
    return wrk.format("GET", "/api/v1/notifications/unread-count")
  end
  return wrk.format("GET", "/api/v1/mail/inbox?page=" .. math.random(0, pages - 1) .. "&size=20")
end
done = function(summary, latency, requests)
  local seconds = summary.duration / 1e6
  io.write(string.format("  requests/s: %.0f  (%d requests, %d errors, %d non-2xx)\n",
    summary.requests / seconds, summary.requests,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
    summary.errors.status))
  io.write(string.format("  latency ms: p50 %.2f  p90 %.2f  p99 %.2f  p99.9 %.2f  max %.2f\n",
    latency:percentile(50) / 1000, latency:percentile(90) / 1000, latency:percentile(99) / 1000,
    latency:percentile(99.9) / 1000, latency.max / 1000))
end
LUA

echo "roruvidor-server benchmark: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "mailbox: $email, $total inbox messages ($pages pages of 20); seed: $seeded"
echo "wrk: $connections connections, $threads threads, $duration per run, HTTPS on loopback"
# CPU time (user + system, in clock ticks) the server process has used so far.
server_ticks() { awk '{ print $14 + $15 }' "/proc/$server_pid/stat"; }
tick=$(getconf CLK_TCK)
for mode in $modes; do
  echo
  echo "== $mode requests =="
  before=$(server_ticks)
  perf_pid=""
  if [ -n "${BENCH_PERF:-}" ]; then
    mkdir -p "$BENCH_PERF"
    perf record -q --call-graph "${BENCH_PERF_CALL_GRAPH:-fp}" -F 499 -p "$server_pid" -o "$BENCH_PERF/$mode.perf" >/dev/null 2>&1 &
    perf_pid=$!
  fi
  BENCH_MODE=$mode wrk -t "$threads" -c "$connections" -d "$duration" -s "$work/bench.lua" \
    "https://127.0.0.1:$port" | sed -n '/requests\/s:/,$p' | tee "$work/wrk.out"
  if [ -n "$perf_pid" ]; then
    kill -INT "$perf_pid" 2>/dev/null || true
    wait "$perf_pid" 2>/dev/null || true
  fi
  # On a shared machine the rate depends on what else runs; the server's own CPU cost per request does not.
  requests=$(sed -n 's/.*(\([0-9]*\) requests.*/\1/p' "$work/wrk.out")
  awk -v t="$(( $(server_ticks) - before ))" -v hz="$tick" -v n="${requests:-0}" \
    'BEGIN { if (n > 0) printf "  server CPU: %.1f s, %.3f ms per request\n", t / hz, 1000 * t / hz / n }'
done
