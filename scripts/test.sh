#!/usr/bin/env bash
# Builds the project and runs every test: the debug build's whole suite (GUI tests under a private
# X server), then the runtime tests again under the thread sanitizer.
# Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# The code style is checked first: every C++ file as clang-format (.clang-format) writes it.
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run -Werror

jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"

status=0
ctest --preset debug -LE gui -j "$jobs" || status=1
if [[ -n "$(ctest --preset debug -N -L gui | grep -E '^ +Test +#')" ]]; then
  xvfb-run -a -s '-screen 0 1280x1024x24' ctest --preset debug -L gui || status=1
fi

# The task runtime is the one place where threads share queues: run its tests under the thread
# sanitizer as well.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target runtime_tests
ctest --preset tsan -L runtime || status=1

# Every parser of outside input under coverage-guided fuzzing (clang, address and undefined-behaviour
# sanitizers): the fuzz preset builds only the libraries and the fuzz programs, and each program
# runs for 20 seconds from its seed corpus.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -L fuzz -j "$jobs" || status=1

exit "$status"
