#!/usr/bin/env bash
# Builds the web page into BUILD_DIR/site (default build-web/site) and the
# command-line build BUILD_DIR/fraymark.js (run by node). Needs the web
# toolchain (tools/web_setup.sh). FRAYMARK_JOBS sets the build jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-web}

jobs=${FRAYMARK_JOBS:-$(nproc 2>/dev/null || echo 2)}
[[ "$jobs" =~ ^[0-9]+$ && "$jobs" -ge 1 ]] || jobs=2
((jobs > 8)) && jobs=8

# emscripten's JavaScript optimiser uses Debian's acorn, where a node from
# elsewhere does not look.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  emcmake cmake -S "$root" -B "$build" -DFRAYMARK_PLATFORM=web -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$jobs" --target fraymark_web fraymark
