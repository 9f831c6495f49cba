#!/usr/bin/env bash
# Installs the Debian packages that building, testing, formatting and the demo
# need. Idempotent and silent when everything is present. As root it calls
# apt-get itself, otherwise through sudo; without sudo it says what to run.
set -euo pipefail

packages=(
  make cmake ninja-build g++ clang-14 libclang-rt-14-dev pkg-config
  libcurl4-openssl-dev libssl-dev openssl zlib1g-dev
  nlohmann-json3-dev libutf8proc-dev unicode-data
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format-14 groff-base
  python3 hyperfine
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed. As root, run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "(for example through: su -c '...'), then run this command again." >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
