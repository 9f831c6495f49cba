#!/usr/bin/env bash
# Checks the C++ sources against the root .clang-format, or with --fix
# rewrites them in place.
#
# Usage: scripts/check-format.sh [--fix] [FILE...]
# Without FILEs: every .h and .cc file of the tree, build folders and
# generated files excepted.
# Exits 1 and lists the files that differ when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [ "${1:-}" = --fix ]; then
  fix=1
  shift
fi

clang_format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$clang_format" ]; then
  echo "check-format: clang-format is not installed (Debian package clang-format-14;" \
       "scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Generated files (their first line says "do not edit") keep their generator's layout.
  mapfile -t files < <(find . \( -name '.git' -o -name 'build' -o -name 'build-*' \) -prune -o \
                         -type f \( -name '*.h' -o -name '*.cc' \) -print | sed 's|^\./||' | sort |
                         while IFS= read -r f; do head -n 1 "$f" | grep -q 'do not edit' || echo "$f"; done)
fi

if [ "$fix" -eq 1 ]; then
  "$clang_format" -i --style=file "${files[@]}"
  exit 0
fi

differ=()
for f in "${files[@]}"; do
  if ! "$clang_format" --style=file "$f" | cmp -s - "$f"; then differ+=("$f"); fi
done
if [ ${#differ[@]} -ne 0 ]; then
  printf 'needs clang-format: %s\n' "${differ[@]}" >&2
  echo "check-format: ${#differ[@]} of ${#files[@]} files differ; 'make format' rewrites them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
