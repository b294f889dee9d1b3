# The web backend's libraries: SDL2, SDL2_ttf (with FreeType), Box2D and
# libpng built for WebAssembly by tools/web_setup.sh into its cache. They
# are found here under the target names the desktop build links, so the
# engine's target_link_libraries line is the same for both backends.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "FRAYMARK_PLATFORM=web needs the emscripten toolchain: configure with "
                      "emcmake cmake (tools/web_build.sh does it)")
endif()

if(DEFINED ENV{FRAYMARK_WEB_CACHE})
  set(_fm_web_cache "$ENV{FRAYMARK_WEB_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_fm_web_cache "$ENV{XDG_CACHE_HOME}/fraymark-web")
else()
  set(_fm_web_cache "$ENV{HOME}/.cache/fraymark-web")
endif()
set(FRAYMARK_WEB_PREFIX "${_fm_web_cache}/prefix" CACHE PATH
    "Where tools/web_setup.sh installed the WebAssembly libraries")
list(APPEND CMAKE_PREFIX_PATH "${FRAYMARK_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${FRAYMARK_WEB_PREFIX}")

# The tests and benchmarks are native programs: the web build has none.
set(FRAYMARK_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(FRAYMARK_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)
set(FRAYMARK_SANITIZE OFF CACHE BOOL "Build with AddressSanitizer and UBSan" FORCE)

# The runner reports script errors by throwing; emscripten turns catching
# off unless asked.
add_compile_options(-fexceptions)
# The floating-point text conversions this C++ library lacks.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/charconv_float.h")
add_link_options(-fexceptions)

# Ours, not the SDL port emscripten's own sysroot describes.
foreach(_fm_pkg SDL2 SDL2_ttf box2d freetype)
  set(${_fm_pkg}_DIR "${FRAYMARK_WEB_PREFIX}/lib/cmake/${_fm_pkg}" CACHE PATH "" FORCE)
endforeach()
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Freetype REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static
                                                Freetype::Freetype ZLIB::ZLIB)
