#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fuzzers need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git
    ccache                            # repeated builds on one machine recompile only what changed
    libx11-dev libxext-dev libxcursor-dev   # the X11 window system (shapes, ARGB cursors)
    libxrandr-dev                     # the monitors of an X11 screen
    xvfb xauth                        # a private display for the window tests
    clang libclang-rt-14-dev          # fuzz targets (libFuzzer runtime)
    clang-format
    zlib1g-dev libbz2-dev libfftw3-dev
    libcurl4-openssl-dev              # HTTPS to the online services, certificates checked
    libpng-dev                        # PNG files
    libfreetype-dev libfontconfig-dev # fonts and finding them
    fonts-dejavu-core                 # the fallback font family, and the font tests
    libgtest-dev libgmock-dev libbenchmark-dev
    locales                           # a decimal-comma locale for the locale-independence tests
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Number texts must not follow the C locale: the tests switch to a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale"
    $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi
