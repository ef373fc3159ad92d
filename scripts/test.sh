#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test. GUI tests get a virtual
# X display with a window manager (JUCE windows need one).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/dependencies.sh
pavo_install_dependencies

jobs=$(nproc)

pavo_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAVO_WARNINGS_AS_ERRORS=ON

xvfb-run -a -s "-screen 0 1920x1200x24" \
    sh -c 'openbox >/dev/null 2>&1 & sleep 1; ctest --test-dir build/test --output-on-failure -j "$0"' "$jobs"
