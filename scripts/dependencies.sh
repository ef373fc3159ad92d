#!/usr/bin/env bash
# Installs what building and testing need on Debian 12; sourced by install.sh and test.sh.
# Only missing packages are installed, so a prepared machine needs no root rights.

PAVO_PACKAGES=(
    g++ make cmake ninja-build pkg-config ccache
    juce-modules-source libfftw3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox x11-utils
)

pavo_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

pavo_install_dependencies() {
    local missing=()
    local package

    for package in "${PAVO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done

    # Node.js ships npm in some distributions of it and not in Debian's: ask only for what is absent.
    command -v node >/dev/null 2>&1 || missing+=(nodejs)
    command -v npm >/dev/null 2>&1 || missing+=(npm)

    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        pavo_as_root apt-get update -q
        pavo_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi

    if [ -f package-lock.json ]; then
        npm ci --no-audit --no-fund --loglevel=error
    fi
}

# Configures and builds one build folder: pavo_build <folder> [cmake arguments...]
pavo_build() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -G Ninja "$@"
    cmake --build "$folder"
}
