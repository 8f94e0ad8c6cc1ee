#!/usr/bin/env bash
# Builds a release and packs the installer build/release/quillbox-setup: the bare setup program
# with every plug-in, the style library and presets when built, the licence and the Linux setup
# definition appended as its payload.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-$(nproc)}" --target quillbox-setup
echo "installer: build/release/quillbox-setup"
