#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fuzzers need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git
    clang libclang-rt-14-dev          # fuzz targets (libFuzzer runtime)
    clang-format
    zlib1g-dev libbz2-dev libfftw3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
