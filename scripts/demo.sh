#!/usr/bin/env bash
# Builds the installer and runs it on its embedded defaults, on a Windows machine of its own
# (build/demo/machine), then shows what the run left on that machine.
# Installs the Debian packages it needs first.
#
# What runs today: start-up (built-in settings, command line, language and prompt tables, the named
# threads, the log, the single-instance window). The main window comes with the workflow; until it
# exists, start-up ends after the hand-over with exit code 1, as it does for a main window that
# cannot be created.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
export CORVANE_MACHINE="$PWD/$demo/machine"
[[ -n "${DISPLAY:-}" ]] || export CORVANE_UI=headless
bin=build/release
installer=$bin/src/installer/corvane-installer
machine_tool=$bin/tools/corvane-machine/corvane-machine

echo "demo: a fresh machine at $CORVANE_MACHINE"
"$machine_tool" init
"$machine_tool" info

echo
echo "demo: running $installer (window backend: ${CORVANE_UI:-gtk})"
status=0
"$installer" || status=$?
echo "demo: the installer ended with exit code $status"

echo
echo "demo: its log on the machine:"
find "$CORVANE_MACHINE/drive_c" -name '[01].log' -print0 | while IFS= read -r -d '' log; do
  rel=${log#"$CORVANE_MACHINE/drive_c"}
  echo "--- C:${rel//\//\\} ---"
  tr -d '\r' <"$log"
done
echo
echo "demo: registry keys written under HKLM\\SOFTWARE\\Corvane:"
"$machine_tool" reg query 'HKLM\SOFTWARE\Corvane' || echo "  (none yet: the installation steps come with the workflow)"
exit 0
