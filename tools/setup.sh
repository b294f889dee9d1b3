#!/usr/bin/env bash
# Installs the Debian packages that building, playing or testing needs.
#   tools/setup.sh play   the build and the window
#   tools/setup.sh test   the above plus the test tools (GoogleTest,
#                         Google Benchmark, Xvfb, xdotool) and, as root,
#                         the web toolchain for the browser test
#                         (tools/web_setup.sh install; FRAYMARK_WEB=0
#                         leaves it out, and the browser test skips)
#   tools/setup.sh fuzz   the test set plus clang and its libFuzzer runtime
#                         (only when asked: ./test runs the fuzz targets
#                         where clang is installed)
# Run as root it installs what is missing with apt-get; otherwise it
# prints the exact apt-get line to run and fails.
set -euo pipefail

purpose=${1:-test}
build_packages=(build-essential cmake pkg-config libbox2d-dev libsdl2-dev libsdl2-ttf-dev
  libpng-dev fonts-wqy-microhei)
test_packages=(libgtest-dev googletest libbenchmark-dev xvfb xdotool)
fuzz_packages=(clang libclang-rt-dev)

case "$purpose" in
  play) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  fuzz) wanted=("${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
  *)
    echo "usage: tools/setup.sh play|test|fuzz" >&2
    exit 2
    ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
fi

# The browser test's toolchain. As root (CI) it is installed, and a
# failure stops here: a suite that quietly skipped the browser test would
# pass without it. Otherwise the browser test says it skipped.
if [[ "$purpose" != play && "${FRAYMARK_WEB:-1}" != 0 ]]; then
  web_setup="$(dirname "${BASH_SOURCE[0]}")/web_setup.sh"
  if [[ $(id -u) -eq 0 ]]; then
    "$web_setup" install || {
      echo "tools/setup.sh: installing the web toolchain failed (see above);" \
        "FRAYMARK_WEB=0 runs the suite without the browser test" >&2
      exit 1
    }
  elif ! "$web_setup" check; then
    echo "Note: the web toolchain is not installed, so the browser test will be skipped" \
      "(tools/web_setup.sh install as root installs it)." >&2
  fi
fi
