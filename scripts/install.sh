#!/usr/bin/env bash
# Builds a release and installs the plug-ins for the current user (~/.vst3, ~/.vst).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
cmake --install build/release --prefix "$HOME"
