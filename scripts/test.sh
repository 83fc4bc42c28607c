#!/usr/bin/env bash
# Builds the project and runs every test: the code-style check, the debug build's whole suite (GUI
# tests under a private X server), the task runtime's tests under the thread sanitizer, and the
# non-GUI suite under the address and undefined-behaviour sanitizers. Each stage prints how long it
# took. Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
status=0
stage_start=$SECONDS
stage() {
  echo "== $1 (previous stage: $((SECONDS - stage_start)) s)"
  stage_start=$SECONDS
}

stage "code style"
# Every C++ file as clang-format (.clang-format) writes it.
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run -Werror

stage "debug build and suite"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -LE gui -j "$jobs" || status=1
if [[ -n "$(ctest --preset debug -N -L gui | grep -E '^ +Test +#')" ]]; then
  xvfb-run -a -s '-screen 0 1280x1024x24' ctest --preset debug -L gui || status=1
fi

stage "thread sanitizer: task runtime"
# The task runtime is the one place where threads share queues.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target runtime_tests
ctest --preset tsan -L runtime || status=1

stage "address sanitizer: non-GUI suite"
# The end-to-end cases (whole installer runs, minutes each under the sanitizer) run in the debug
# stage only. Only the non-GUI test binaries and what they link (the target non_gui_tests); CTest lists the
# cases of the binaries a build folder has built, so exactly those run (a binary not built shows
# up as one "<binary>_NOT_BUILT" entry, left out here).
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target non_gui_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  ctest --preset asan -LE 'gui|e2e' -E '_NOT_BUILT$' -j "$jobs" || status=1

stage "fuzz: every parser of outside input"
# Every parser of outside input under coverage-guided fuzzing (clang, address and undefined-behaviour
# sanitizers): the fuzz preset builds only the libraries and the fuzz programs, and each program
# runs for 20 seconds from its seed corpus.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -L fuzz -j "$jobs" || status=1

stage "done"
exit "$status"
