#!/usr/bin/env bash
# Sets up, builds and starts Brindlee in the club folder ~/brindlee-club
# (created on first use; a first start there creates a new club).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
club="$HOME/brindlee-club"
mkdir -p "$club"
cd "$club"
exec "$top/build/src/app/brindlee"
