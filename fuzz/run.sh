#!/bin/sh
# Builds the fuzz targets with clang and runs each in turn.
#   fuzz/run.sh SECONDS grow    each target SECONDS seconds; new inputs are kept
#                               in BUILD/corpus/<target>, the seeds stay as committed
#   fuzz/run.sh SECONDS seeds   each target SECONDS seconds from its seeds only (CI)
# Environment: FUZZ_BUILD (default build-fuzz), FUZZ_TARGETS (default all),
# FUZZ_JOBS (build jobs). A crashing input is left in BUILD/artifacts and the
# script fails.
set -eu
seconds=${1:?seconds}
mode=${2:-grow}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
targets=${FUZZ_TARGETS:-flags reply text render stream cli_reader cli_program}

CXX=clang++-14 CC=clang-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORAVEL_BUILD_FUZZ=ON -DMORAVEL_BUILD_TESTS=OFF -DMORAVEL_BUILD_BENCH=OFF -DMORAVEL_WERROR=ON >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target moravel_fuzzers

mkdir -p "$build/artifacts"
status=0
for t in $targets; do
  seeds=$root/fuzz/corpus/$t
  if [ "$mode" = seeds ]; then
    work=$(mktemp -d)
  else
    work=$build/corpus/$t
    mkdir -p "$work"
  fi
  dict=
  [ -f "$root/fuzz/$t.dict" ] && dict=-dict=$root/fuzz/$t.dict
  echo "== $t: $seconds s ($mode)"
  # -timeout: one input running 10 s is a hang; -rss_limit_mb: a leak or a blow-up.
  if ! "$build/bin/${t}_fuzzer" $dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "$work" "$seeds" \
      2>"$build/$t.log"; then
    status=1
    tail -n 40 "$build/$t.log"
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+ *DONE' "$build/$t.log" || true
  fi
  [ "$mode" = seeds ] && rm -rf "$work"
done
exit $status
