#!/usr/bin/env bash
# The web build in a real browser (tools/web_test.sh): builds the page,
# serves it on localhost and plays it in headless Chromium by touch, and
# plays a seeded script in the page and in this desktop binary, which must
# print the same. Skipped (status 77) where the web toolchain is not
# installed: `./web --build`, tools/web_setup.sh install or ./test as root installs it.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

if ! "$SRC/tools/web_setup.sh" check; then
  echo "SKIP: the web toolchain (emscripten, Chromium, the WebAssembly libraries) is not installed; ./web --build or ./test as root installs it"
  exit 77
fi
command -v node >/dev/null || {
  echo "SKIP: no node to drive the browser"
  exit 77
}
"$SRC/tools/web_test.sh" "$SRC/build-web" "$BIN"
