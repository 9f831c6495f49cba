#!/usr/bin/env bash
# Whole-process cost of one quote fetch: moravel-testbed against
# `curl --http1.1` doing the same POST with a CA file of the 148 embedded
# roots plus the test CA, both talking to the same loopback HTTPS server that
# replies with twenty quotes. hyperfine reports wall time and the CPU time
# (User + System) that the target compares.
#
#   bench/app_fetch.sh [build-dir]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
testbed="$build/bin/moravel-testbed"
data="$root/src/app/testdata"
[ -x "$testbed" ] || { echo "missing $testbed (build with tests on)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat "$root/src/app/data/mozilla-root-store-2025-11-04.pem" "$data/root-ca.pem" >"$work/roots.pem"
python3 "$data/https_server.py" --cert "$data/server.pem" --key "$data/server.key" \
  --reply "$data/quotes.json" >"$work/port" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(awk '{print $2}' "$work/port")
url="https://127.0.0.1:$port/exchanges/ns/getLatest"

export MORAVEL_TEST_URL="$url" MORAVEL_TEST_ROOTS="$work/roots.pem"
"$testbed" >/dev/null 2>"$work/err"
if [ -s "$work/err" ]; then cat "$work/err" >&2; exit 1; fi

hyperfine -N --warmup 10 --runs "${RUNS:-100}" \
  "$testbed" \
  "curl -s --http1.1 --cacert $work/roots.pem -d '' $url"
