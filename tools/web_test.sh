#!/usr/bin/env bash
# The browser test of the web build: builds it (tools/web_build.sh), serves
# it on a free localhost port, and plays it in the system's Chromium
# (tests/web/browser_test.mjs, puppeteer-core from the npm registry).
#   tools/web_test.sh [BUILD_DIR] [DESKTOP_BINARY]
# The desktop binary plays the same seeded script for the determinism
# check (default: build/fraymark, built when missing). Screenshots and
# frame times go to BUILD_DIR/browser-test/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-web}
desktop=${2:-}

"$root/tools/web_build.sh" "$build"
if [[ -z "$desktop" ]]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DFRAYMARK_TESTS=OFF >/dev/null
  cmake --build "$root/build" -j "${FRAYMARK_JOBS:-2}" --target fraymark >/dev/null
  desktop=$root/build/fraymark
fi

tests="$root/tests/web"
if [[ ! -d "$tests/node_modules/puppeteer-core" ]]; then
  # The locked versions; puppeteer-core downloads no browser.
  (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
fi

out="$build/browser-test"
rm -rf "$out"
mkdir -p "$out"
python3 "$root/tools/web_serve.py" "$build/site" --port 0 --quiet >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$out"/profile-* "$out"/data-*' EXIT
url=
for _ in $(seq 1 50); do
  url=$(sed -n 's|^Serving Fraymark on \(http://[^ ]*\) .*|\1|p' "$out/server.log")
  [[ -n "$url" ]] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[[ -n "$url" ]] || {
  cat "$out/server.log" >&2
  echo "FAIL: the page server did not start" >&2
  exit 1
}

node "$tests/browser_test.mjs" "$url" "$out" "$desktop" "$tests/seeded_duel.fmk" 42
# The whole download a phone makes.
bytes=$(cat "$build/site/"* | wc -c)
echo "the page's download: $bytes bytes"
((bytes <= 6 * 1024 * 1024)) || {
  echo "FAIL: the page downloads more than 6 MB" >&2
  exit 1
}
