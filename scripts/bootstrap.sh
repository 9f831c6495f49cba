#!/usr/bin/env bash
# The first command on a fresh Debian 12: installs make and the other Debian
# packages the project needs (scripts/install-deps.sh), then runs make with
# the given arguments. Needs only bash and apt; afterwards `make` works alone.
#
# Usage: scripts/bootstrap.sh [MAKE-TARGET...]    e.g. scripts/bootstrap.sh run
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
exec make "$@"
