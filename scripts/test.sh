#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test. GUI tests get a virtual
# X display with a window manager (JUCE windows need one).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/dependencies.sh
pavo_install_dependencies

jobs=$(nproc)

# The main build, then two sanitizer builds that run the tests labelled "address" (with undefined
# behaviour checks and JUCE's debug checks and leak detector) and "thread". All three keep only
# compressed line tables as debug information, which keeps them to a few gigabytes of disk.
test_build() {
    pavo_build "$@" -DPAVO_COMPACT_DEBUG_INFO=ON
}

test_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVO_WARNINGS_AS_ERRORS=ON
test_build build/asan -DCMAKE_BUILD_TYPE=Debug -DPAVO_SANITIZE=address -DPAVO_BUILD_BENCHMARKS=OFF
test_build build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVO_SANITIZE=thread -DPAVO_BUILD_BENCHMARKS=OFF

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"

run_tests() {
    xvfb-run -a -s "-screen 0 1920x1200x24" \
        sh -c 'openbox >/dev/null 2>&1 & sleep 1; ctest --test-dir "$0" --output-on-failure -j "$1"' "$1" "$jobs"
}

run_tests build/test
run_tests build/asan
run_tests build/tsan
