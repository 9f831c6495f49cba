#!/usr/bin/env bash
# Shows the real quote table without internet: serves a recorded reply of the
# bank's quote API over HTTPS on 127.0.0.1 with a test certificate and points
# moravel-testbed at it, first with no option, then with each output option.
# Needs python3 and a built build/bin/moravel-testbed (make demo builds it).
# With arguments, runs moravel-testbed once with them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v python3 >/dev/null 2>&1; then
  echo "demo: the local HTTPS server needs python3 (Debian package python3; 'make deps' installs it)" >&2
  exit 1
fi
data=src/app/testdata
bin=${MORAVEL_BIN_DIR:-build/bin}

out=$(mktemp)
python3 "$data/https_server.py" --cert "$data/server.pem" --key "$data/server.key" \
  --reply "$data/quotes.json" --lifetime 30 >"$out" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$out"' EXIT

port=""
for _ in $(seq 100); do
  port=$(awk '/^PORT /{print $2}' "$out")
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "demo: the local HTTPS server did not start" >&2
  exit 1
fi

export MORAVEL_TEST_URL="https://127.0.0.1:$port/exchanges/ns/getLatest"
export MORAVEL_TEST_ROOTS="$data/root-ca.pem"
if [ $# -gt 0 ]; then
  exec "$bin/moravel-testbed" "$@"
fi

show() {
  printf '\n$ moravel %s\n' "$*"
  "$bin/moravel-testbed" "$@"
}
"$bin/moravel-testbed"
show -currency USD,日元,EUR -amount 1
show -currency usd,eur -style rounded
show -currency usd,eur -format csv
show -currency usd,eur -format json
show -currency usd,eur -format markdown
show -currency usd,xyz
printf '\n(in a terminal narrower than the table, it is fitted to the width: try\n'
printf ' scripts/demo.sh in a window of 80 or 60 columns)\n'
