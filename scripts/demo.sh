#!/usr/bin/env bash
# Shows the real quote table without internet: serves a recorded reply of the
# bank's quote API over HTTPS on 127.0.0.1 with a test certificate and points
# moravel-testbed at it. Needs python3 and a built build/bin/moravel-testbed
# (make demo builds it).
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

MORAVEL_TEST_URL="https://127.0.0.1:$port/exchanges/ns/getLatest" \
MORAVEL_TEST_ROOTS="$data/root-ca.pem" \
  "$bin/moravel-testbed"
