# The web build's programs:
#   site/          the page: index.html, its script, wasm and packed data
#                  (the font subset), and the host script
#   fraymark.js    the same command line as the desktop binary, run by
#                  node (headless runs and demos, for comparing the two)
# Debian's python, where Debian's fontTools is.
find_program(FRAYMARK_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT FRAYMARK_FONT_PYTHON)
  find_program(FRAYMARK_FONT_PYTHON python3 REQUIRED)
endif()
set(_fm_page_dir ${CMAKE_SOURCE_DIR}/src/platform/web/page)
set(FRAYMARK_SITE_DIR ${CMAKE_BINARY_DIR}/site)

# The font holds only the characters the game's sources can show.
file(GLOB_RECURSE _fm_text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
     ${CMAKE_SOURCE_DIR}/src/*.h)
set(FRAYMARK_WEB_FONT_SOURCE "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH
    "The CJK font the page's font is cut from")
set(_fm_font ${CMAKE_BINARY_DIR}/font/font.ttf)
add_custom_command(
  OUTPUT ${_fm_font}
  COMMAND ${FRAYMARK_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_font.py
          ${FRAYMARK_WEB_FONT_SOURCE} ${_fm_font} ${CMAKE_SOURCE_DIR}/src
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web_font.py ${_fm_text_sources}
  COMMENT "Cutting the page's font to the game's characters"
  VERBATIM)
add_custom_target(fraymark_web_font DEPENDS ${_fm_font})

add_executable(fraymark_web src/app/web_main.cpp)
add_dependencies(fraymark_web fraymark_web_font)
target_compile_options(fraymark_web PRIVATE ${FRAYMARK_WARNINGS})
target_link_libraries(fraymark_web PRIVATE fraymark_app)
set_target_properties(fraymark_web PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY ${FRAYMARK_SITE_DIR})
set(_fm_exports
    _main,_fm_page_host_post,_fm_page_locate,_fm_page_dump,_fm_page_run_script,_fm_page_script_output)
target_link_options(fraymark_web PRIVATE
  "--shell-file=${_fm_page_dir}/shell.html"
  "--pre-js=${_fm_page_dir}/page.js"
  "--preload-file=${_fm_font}@/assets/font.ttf"
  -lidbfs.js
  -sENVIRONMENT=web
  # Debian's emscripten breaks when it minifies the page; it is small.
  -sMINIFY_HTML=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  "-sEXPORTED_FUNCTIONS=[${_fm_exports}]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]"
  "--js-library=${_fm_page_dir}/library.js")
set_property(TARGET fraymark_web APPEND PROPERTY LINK_DEPENDS
  ${_fm_page_dir}/shell.html ${_fm_page_dir}/page.js ${_fm_page_dir}/library.js ${_fm_font})
# The host script is served beside the page.
add_custom_command(TARGET fraymark_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_fm_page_dir}/host.js ${FRAYMARK_SITE_DIR}/host.js
  VERBATIM)

target_link_options(fraymark PRIVATE
  "--pre-js=${_fm_page_dir}/node.js"
  -sNODERAWFS=1
  -sENVIRONMENT=node
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1
  # node has fetch() now, which the loader of this emscripten would use
  # on a file path.
  -sWASM_ASYNC_COMPILATION=0)
set_property(TARGET fraymark APPEND PROPERTY LINK_DEPENDS ${_fm_page_dir}/node.js)

# The page calls written inline (EM_ASM) are JavaScript: '$0' and '' are
# theirs, not C++ tokens.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/web/browser.cpp PROPERTIES
  COMPILE_OPTIONS "-Wno-dollar-in-identifier-extension;-Wno-invalid-pp-token")
