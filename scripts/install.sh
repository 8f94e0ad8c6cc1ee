#!/usr/bin/env bash
# Builds a release and installs the plug-ins for the current user: each VST 3 bundle into
# ~/.vst3/<Name>.vst3/Contents/x86_64-linux/ and each VST 2.4 library into ~/.vst/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
# Installed without debug information (the build tree keeps it).
cmake --install build/release --prefix "$HOME" --strip
echo "Plug-ins installed in $HOME/.vst3 and $HOME/.vst"
