#!/usr/bin/env bash
# Installs what the web build needs and builds its libraries.
#   tools/web_setup.sh check     exit 0 when the toolchain and the built
#                                libraries are all present, else 1 (quiet)
#   tools/web_setup.sh install   installs the Debian packages (as root; else
#                                prints the apt-get lines and fails), then
#                                builds the libraries
#
# The libraries (zlib, libpng, FreeType, SDL2, SDL2_ttf, Box2D) are built
# with emscripten from Debian's own source packages: emscripten's ports
# download from elsewhere. They are cached outside the repository, in
# $FRAYMARK_WEB_CACHE (default ~/.cache/fraymark-web), one stamp per
# library and source version, so later runs build nothing.
set -euo pipefail

action=${1:-install}
cache=${FRAYMARK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fraymark-web}
prefix="$cache/prefix"
jobs=${FRAYMARK_JOBS:-$(nproc 2>/dev/null || echo 2)}
[[ "$jobs" =~ ^[0-9]+$ && "$jobs" -ge 1 ]] || jobs=2
((jobs > 8)) && jobs=8

packages=(emscripten chromium dpkg-dev fonts-wqy-microhei python3 python3-fonttools)
# Source package, then the CMake options its emscripten build takes.
libraries=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf box2d)
declare -A options=(
    [libpng1.6]="-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF"
  [freetype]="-DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY=$prefix/lib/libz.a -DZLIB_INCLUDE_DIR=$prefix/include -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON"
  [libsdl2]="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF"
  [libsdl2-ttf]="-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF"
  [box2d]="-DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF"
)
# Box2D's sinf, cosf, atan2f and expf calls stay calls, to the game's own
# maths functions (src/platform/maths.h): no folding or sin/cos pairing by
# the compiler.
declare -A cxxflags=(
  [box2d]="-fno-builtin-sinf -fno-builtin-cosf -fno-builtin-sincosf -fno-builtin-atan2f -fno-builtin-expf"
)

missing_packages() {
  local pkg status
  for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || printf '%s\n' "$pkg"
  done
  # The browser test installs its driver with npm; a node from elsewhere
  # may bring its own npm, Debian's nodejs does not.
  command -v npm >/dev/null || echo npm
}

# The source version apt offers, so a new Debian release rebuilds.
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

fail_log() {
  tail -n 30 "$3" >&2
  echo "$2 $1 failed; the whole log: $3" >&2
  exit 1
}

stamp_of() { printf '%s/stamps/%s' "$cache" "$1"; }

libraries_built() {
  local lib
  for lib in "${libraries[@]}"; do
    [[ -f "$(stamp_of "$lib")" ]] || return 1
  done
}

if [[ "$action" == check ]]; then
  [[ -z "$(missing_packages)" ]] && command -v emcc >/dev/null && libraries_built
  exit
fi
[[ "$action" == install ]] || {
  echo "usage: tools/web_setup.sh check|install" >&2
  exit 2
}

# Debian's source entries sit beside the binary ones: the same mirrors
# and suites, "deb-src" in place of "deb".
# Debian 12 writes its entries in the deb822 form
# (/etc/apt/sources.list.d/debian.sources); older installs and some
# images in the one-line form (/etc/apt/sources.list).
apt_dir=/etc/apt
src_list=$apt_dir/sources.list.d/fraymark-deb-src.sources
have_deb_src() {
  local files=("$apt_dir/sources.list" "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources)
  grep -qsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' "${files[@]}" 2>/dev/null
}
deb_src_entries() {
  if [[ -f "$apt_dir/sources.list.d/debian.sources" ]]; then
    sed -E 's/^Types:.*$/Types: deb-src/' "$apt_dir/sources.list.d/debian.sources"
  elif [[ -f "$apt_dir/sources.list" ]]; then
    grep -E '^[[:space:]]*deb[[:space:]]' "$apt_dir/sources.list" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /'
  fi
}

mapfile -t missing < <(missing_packages)
need_src=0
have_deb_src || need_src=1
if ((${#missing[@]} > 0 || need_src)); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "The web build needs Debian packages and source entries that are not installed." >&2
    ((need_src)) && echo "Add deb-src lines for your Debian mirrors (see tools/web_setup.sh), then:" >&2
    echo "  sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}" >&2
    echo "or run tools/web_setup.sh install as root." >&2
    exit 1
  fi
  if ((need_src)); then
    entries=$(deb_src_entries)
    grep -qE '^(Types: deb-src|deb-src )' <<<"$entries" || {
      echo "No Debian entries to derive deb-src ones from: neither $apt_dir/sources.list.d/debian.sources" \
        "nor deb lines in $apt_dir/sources.list. Add deb-src entries for your Debian mirror and run this again." >&2
      exit 1
    }
    if [[ -f "$apt_dir/sources.list.d/debian.sources" ]]; then
      printf '%s\n' "$entries" >"$src_list"
    else
      src_list=${src_list%.sources}.list
      printf '%s\n' "$entries" >"$src_list"
    fi
    echo "Added Debian's source entries: $src_list"
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  ((${#missing[@]} > 0)) && apt-get install -y --no-install-recommends "${missing[@]}"
fi

command -v emcmake >/dev/null || {
  echo "emcmake is not on PATH although emscripten is installed" >&2
  exit 1
}

mkdir -p "$cache/src" "$cache/stamps" "$prefix"

for lib in "${libraries[@]}"; do
  version=$(source_version "$lib")
  if [[ -z "$version" && $(id -u) -eq 0 && -z "${refreshed:-}" ]]; then
    # Source entries added by hand since apt last read its lists.
    refreshed=1
    apt-get update >/dev/null 2>&1 || true
    version=$(source_version "$lib")
  fi
  [[ -n "$version" ]] || {
    echo "apt has no source package $lib (are the deb-src entries there? run apt-get update)" >&2
    exit 1
  }
  stamp=$(stamp_of "$lib")
  # A new source version or new options rebuild the library.
  built="$version ${options[$lib]:-} ${cxxflags[$lib]:-}"
  [[ -f "$stamp" && "$(cat "$stamp")" == "$built" ]] && continue

  echo "== $lib $version (emscripten build, cached in $cache)"
  start=$SECONDS
  work="$cache/src/$lib"
  rm -rf "$work"
  mkdir -p "$work"
  # apt checks the download against Debian's signed index; dpkg-source
  # then only unpacks it (its own signature check wants keys not needed).
  (cd "$work" && apt-get source --download-only "$lib=$version" &&
    dpkg-source -x ./*.dsc tree) >"$work/source.log" 2>&1 ||
    fail_log "$lib" "fetching the source of" "$work/source.log"
  if [[ "$lib" == zlib ]]; then
    # Debian's zlib source lacks the files its CMake project wants on
    # every platform; its own configure script builds the static library.
    (cd "$work/tree" && CHOST=wasm32 emconfigure ./configure --static --prefix="$prefix" \
      >"$work/configure.log" 2>&1) || fail_log "$lib" configuring "$work/configure.log"
    (cd "$work/tree" && emmake make -j "$jobs" install >"$work/build.log" 2>&1) ||
      fail_log "$lib" building "$work/build.log"
  else
    # shellcheck disable=SC2086
    CXXFLAGS="${cxxflags[$lib]:-}" emcmake cmake -S "$work/tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      ${options[$lib]} >"$work/configure.log" 2>&1 || fail_log "$lib" configuring "$work/configure.log"
    { cmake --build "$work/build" -j "$jobs" && cmake --install "$work/build"; } \
      >"$work/build.log" 2>&1 || fail_log "$lib" building "$work/build.log"
  fi
  rm -rf "$work/tree" "$work/build"
  printf '%s' "$built" >"$stamp"
  echo "   built in $((SECONDS - start)) s"
done
echo "Web toolchain ready (libraries in $prefix)."
