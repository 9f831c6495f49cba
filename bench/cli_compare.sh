#!/usr/bin/env bash
# moravel-table beside `column -t -s,` and `mlr --icsv --opprint --barred cat`
# on the same generated quote rows (bench/cli_quotes.py: 7 columns, Chinese
# names), in one run: CPU (user + system) and peak memory from
# /usr/bin/time, and whether every line of the output has one display width
# (the CJK columns aligned). Tools that are not installed are skipped;
# Miller is Debian's `miller`, needed for this measurement only.
#
# Usage: bench/cli_compare.sh [BIN_DIR] [ROWS]   (default build-cli/bin, 1000000)
# The rows are also drawn from JSON Lines (cli_quotes.py N jsonl), streamed.
# The 10x larger streamed run reads the rows from the generator through a
# pipe, so its input never lands on disk; its CPU is moravel-table's alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build-cli/bin}
rows=${2:-1000000}
work=${TMPDIR:-/tmp}/moravel-cli-bench
mkdir -p "$work"
csv=$work/quotes-$rows.csv
[ -s "$csv" ] || python3 "$root/bench/cli_quotes.py" "$rows" >"$csv"
echo "input: $rows rows, $(($(stat -c %s "$csv") / 1000000)) MB"

# The tools measure display widths by the locale.
export LC_ALL=C.UTF-8

# aligned FILE MODE: prints "yes" when, on every line of FILE, the display
# width is the same (MODE box: a drawn table), or the last column starts at
# the same display column (MODE columns: blank-separated, unpadded at the
# end; the last column is the time, the only one with a single space).
aligned() {
  python3 - "$1" "$2" <<'PY'
import re, sys, unicodedata
def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)
seen = set()
with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
    for line in f:
        line = line.rstrip("\n")
        if sys.argv[2] == "columns":
            gaps = list(re.finditer(r"\s{2,}", line.rstrip()))
            line = line[:gaps[-1].end()] if gaps else line
        seen.add(width(line))
        if len(seen) > 1:
            break
print("yes" if len(seen) == 1 else "no")
PY
}

printf '| %-44s | %8s | %12s | %-11s |\n' tool "CPU s" "peak MiB" "CJK aligned"
printf '|%s|%s:|%s:|%s|\n' "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..9})" \
  "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..13})"
# run NAME CHECK COMMAND...: CHECK box or columns writes the output to a file
# and checks its alignment (see aligned), no does not.
run() {
  local name=$1 check=$2
  shift 2
  local out=/dev/null
  [ "$check" != no ] && out=$work/out.txt
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >"$out"
  read -r user sys rss <"$work/time"
  local verdict=-
  [ "$check" != no ] && verdict=$(aligned "$out" "$check") && rm -f "$out"
  awk -v n="$name" -v u="$user" -v s="$sys" -v r="$rss" -v v="$verdict" \
    'BEGIN { printf "| %-44s | %8.2f | %12.1f | %-11s |\n", n, u + s, r / 1024, v }' 
}

run "moravel-table (batch)" box "$bin/moravel-table" --width 0 "$csv"
run "moravel-table --stream" box "$bin/moravel-table" --width 0 --stream "$csv"
# The same rows as JSON Lines, streamed: its CPU beside the CSV stream's.
jsonl=$work/quotes-$rows.jsonl
[ -s "$jsonl" ] || python3 "$root/bench/cli_quotes.py" "$rows" jsonl >"$jsonl"
run "moravel-table --stream, JSON Lines" box "$bin/moravel-table" --width 0 --stream "$jsonl"
if command -v column >/dev/null; then run "column -t -s," columns column -t -s, "$csv"; fi
if command -v mlr >/dev/null; then
  run "mlr --icsv --opprint --barred cat" box mlr --icsv --opprint --barred cat "$csv"
fi
big=$((rows * 10))
python3 "$root/bench/cli_quotes.py" "$big" |
  run "moravel-table --stream, $big rows (pipe)" no "$bin/moravel-table" --width 0 --stream -
