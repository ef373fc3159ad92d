#!/usr/bin/env bash
# Installs what the build needs, builds the VST3 plug-in and installs it for the user's hosts.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/dependencies.sh
pavo_install_dependencies

pavo_build build/release -DCMAKE_BUILD_TYPE=Release -DPAVO_BUILD_TESTS=OFF -DPAVO_BUILD_BENCHMARKS=OFF

bundle=build/release/Pavo_artefacts/Release/VST3/Morvek-Pavo.vst3
target="$HOME/.vst3"
mkdir -p "$target"
rm -rf "$target/Morvek-Pavo.vst3"
cp -R "$bundle" "$target/"
echo "Installed $target/Morvek-Pavo.vst3"
