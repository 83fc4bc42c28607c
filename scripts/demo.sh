#!/usr/bin/env bash
# Builds the installer and runs it end to end on its embedded defaults, on a machine root of its own
# (build/demo/machine), and says what it did.
# Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
export CORVANE_MACHINE="$PWD/$demo/machine"
installer=build/release/src/installer/corvane-installer

echo "demo: machine root $CORVANE_MACHINE"
echo "demo: running $installer"
status=0
"$installer" || status=$?
echo "demo: the installer ended with exit code $status"
