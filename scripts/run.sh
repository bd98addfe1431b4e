#!/usr/bin/env bash
# Sets up, builds and starts Brindlee in the club folder ~/brindlee-club
# (created on first use; a first start there creates a new club).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
# The starter the menu entry runs: it makes the folder and starts the program there.
exec "$top/build/src/app/brindlee-start"
