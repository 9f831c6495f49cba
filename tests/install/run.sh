#!/usr/bin/env bash
# Installs an already-built tree into a temporary prefix and checks what a
# consumer gets: exactly the engine's public headers, none of which includes
# a header that is not installed (nor does any of examples/); a CMake package
# and a pkg-config file that build and link the consumer in consumer/; the
# program and its manual page.
#
# Usage: run.sh --build DIR --source DIR --work DIR --cxx COMPILER --version X.Y.Z --app ON|OFF
set -euo pipefail

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2 ;;
    --source) source=$2 ;;
    --work) work=$2 ;;
    --cxx) cxx=$2 ;;
    --version) version=$2 ;;
    --app) app=$2 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done

here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# Public headers: every .h below src/moravel/ except internal ones and test support.
(cd "$source/src/moravel" && find . -name '*.h' -not -path './internal/*' -not -name '*_internal.h' \
  -not -name '*test_support*' -not -path '*/testing/*' | sed 's|^\./||' | sort) >"$work/headers.expected"
(cd "$prefix/include/moravel" && find . -type f | sed 's|^\./||' | sort) >"$work/headers.installed"
if ! diff -u "$work/headers.expected" "$work/headers.installed" >"$work/headers.diff"; then
  fail "installed headers differ from the public ones (- public, + installed); list each public" \
    "header under HEADERS in its folder's CMakeLists.txt, or make it internal (src/moravel/internal/" \
    "or a name ending in _internal.h):"
  cat "$work/headers.diff" >&2
fi
if [ -d "$prefix/include/app" ] || [ -e "$prefix/include/table" ]; then
  fail "headers outside include/moravel were installed"
fi

# Every engine include in an installed header names an installed header.
while IFS= read -r line; do
  file=${line%%:*}
  target=$(sed -E 's/.*#include [<"](moravel\/[^">]+)[">].*/\1/' <<<"$line")
  [ -f "$prefix/include/$target" ] || fail "${file#"$prefix/"} includes $target, which is not installed"
done < <(grep -rE '^\s*#\s*include [<"]moravel/' "$prefix/include" || true)

# The examples, which a newcomer copies, use installed headers only.
while IFS= read -r line; do
  file=${line%%:*}
  target=$(sed -E 's/.*#include [<"]([^">]+)[">].*/\1/' <<<"$line")
  [ -f "$prefix/include/$target" ] || fail "examples/${file##*/} includes $target, which is not installed"
done < <(grep -E '^\s*#\s*include [<"]moravel/' "$source"/examples/*.cc || true)

# All installed headers together compile against the prefix alone.
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name moravel.pc)")
all=$work/all_headers.cc
sed 's|^|#include <moravel/|; s|$|>|' "$work/headers.installed" >"$all"
# shellcheck disable=SC2046
"$cxx" -std=c++20 -fsyntax-only $(pkg-config --cflags moravel) "$all" \
  || fail "the installed headers do not compile on their own"

[ "$(pkg-config --modversion moravel)" = "$version" ] || fail "pkg-config version is not $version"

# The consumer through find_package.
if cmake -S "$here/consumer" -B "$work/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
     -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" >"$work/consumer.log" 2>&1 &&
   cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1; then
  "$work/consumer/hello_table" >"$work/cmake.out" || fail "the CMake-built consumer failed"
  diff -u "$here/consumer/expected.txt" "$work/cmake.out" || fail "the CMake-built consumer printed other output"
else
  fail "the consumer does not build through find_package:"
  cat "$work/consumer.log" >&2
fi

# The consumer through pkg-config.
# shellcheck disable=SC2046
if "$cxx" -std=c++20 -o "$work/hello_pc" "$here/consumer/main.cc" \
     $(pkg-config --cflags --libs moravel) 2>"$work/pkgconfig.log"; then
  "$work/hello_pc" >"$work/pc.out" || fail "the pkg-config-built consumer failed"
  diff -u "$here/consumer/expected.txt" "$work/pc.out" || fail "the pkg-config-built consumer printed other output"
else
  fail "the consumer does not build through pkg-config:"
  cat "$work/pkgconfig.log" >&2
fi

# The quote tool and its manual page, when the build has them.
if [ "$app" = ON ]; then
  [ -x "$prefix/bin/moravel" ] || fail "bin/moravel is not installed"
  [ -f "$prefix/share/man/man1/moravel.1" ] || fail "share/man/man1/moravel.1 is not installed"
elif [ -e "$prefix/bin" ]; then
  fail "a build without the quote tool installed bin/"
fi

# The README shows the consumer's program and CMakeLists.txt as they are.
readme_has_block() {
  want=$(cat "$1") awk '
    /^```/ { if (inside) { if (block == ENVIRON["want"] "\n") found = 1; inside = 0 } else { inside = 1; block = "" }; next }
    inside { block = block $0 "\n" }
    END { exit found ? 0 : 1 }' "$source/README.md"
}
readme_has_block "$here/consumer/main.cc" || fail "README.md does not show tests/install/consumer/main.cc as it is"
readme_has_block "$here/consumer/CMakeLists.txt" ||
  fail "README.md does not show tests/install/consumer/CMakeLists.txt as it is"

if [ "$failures" -ne 0 ]; then
  echo "install test: $failures failure(s)" >&2
  exit 1
fi
echo "install test: the headers, the CMake package and the pkg-config file serve a consumer"
