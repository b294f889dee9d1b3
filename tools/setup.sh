#!/usr/bin/env bash
# Installs the Debian packages that building, playing or testing needs.
#   tools/setup.sh play   the build and the window
#   tools/setup.sh test   the above plus the test tools (GoogleTest,
#                         Google Benchmark, Xvfb, xdotool)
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

[[ ${#missing[@]} -eq 0 ]] && exit 0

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
