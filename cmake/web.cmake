# The browser build (WebAssembly + WebGL2 with emscripten, see scripts/build-web.sh):
# the player as a page, one thread, no SharedArrayBuffer. SDL2 and libopenmpt come
# from TESSARAVINE_WEB_DEPS (scripts/web-deps.sh); the content the page loads
# (pack, font, modules) from TESSARAVINE_WEB_DATA, written by the Linux build's
# generators. There is no FFmpeg (no video export), no session bus (no MPRIS) and
# no settings file (the browser's storage keeps the volume).
set(TESSARAVINE_WEB_DEPS ${CMAKE_SOURCE_DIR}/build-web/deps CACHE PATH "SDL2 and libopenmpt built with emscripten")
set(TESSARAVINE_WEB_DATA ${CMAKE_SOURCE_DIR}/build-web/data CACHE PATH "The files the page loads into its file system")
# The Linux build whose content tools write the pack, the font and the images.
set(TESSARAVINE_HOST_BIN ${CMAKE_SOURCE_DIR}/build/bin CACHE PATH "bin/ of the Linux build")
list(PREPEND CMAKE_FIND_ROOT_PATH ${TESSARAVINE_WEB_DEPS})
list(PREPEND CMAKE_PREFIX_PATH ${TESSARAVINE_WEB_DEPS})

foreach(lib SDL2 openmpt)
  if(NOT EXISTS ${TESSARAVINE_WEB_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "${TESSARAVINE_WEB_DEPS}/lib/lib${lib}.a is missing: scripts/web-deps.sh builds it")
  endif()
endforeach()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${TESSARAVINE_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${TESSARAVINE_WEB_DEPS}/lib/libSDL2.a)

add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENMPT INTERFACE ${TESSARAVINE_WEB_DEPS}/include)
target_link_libraries(PkgConfig::OPENMPT INTERFACE ${TESSARAVINE_WEB_DEPS}/lib/libopenmpt.a)

# WebGL2 is OpenGL ES 3.0.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
add_library(PkgConfig::SYSTEMD INTERFACE IMPORTED)

# No unit tests here: the engine's run under Node in the engine-only build.
set(TESSARAVINE_TEST_DIRS "")
foreach(gtest GTest::gtest GTest::gtest_main GTest::gmock)
  add_library(${gtest} INTERFACE IMPORTED)
endforeach()

# After every target exists: the page and nothing else by default; the content
# build runs the Linux build's twins of the generators.
function(tessaravine_web_targets)
  set_target_properties(player-it player-mo3 msc_core music_content make-music music content fuzz_entries
                        e2e-fixture-pack e2e-view-fixture e2e-audio-rms texture-slot-hashes
                        PROPERTIES EXCLUDE_FROM_ALL ON)
  set(host_tool ${CMAKE_SOURCE_DIR}/cmake/host-tool.sh ${TESSARAVINE_HOST_BIN})
  set_target_properties(make-content make-music PROPERTIES CROSSCOMPILING_EMULATOR "${host_tool}")

  # The player shell's sources without the app library, which brings the music
  # composer and the content generator that only tests and tools use.
  set_target_properties(app default_content PROPERTIES EXCLUDE_FROM_ALL ON)
  add_executable(player-web ${CMAKE_SOURCE_DIR}/app/main_web.cpp ${APP_SOURCES})
  target_link_libraries(player-web PRIVATE engine player_resources)
  target_compile_definitions(player-web PRIVATE TESSARAVINE_VERSION="${TESSARAVINE_VERSION}")
  set_target_properties(player-web PROPERTIES OUTPUT_NAME tessaravine)
  file(GLOB_RECURSE data CONFIGURE_DEPENDS ${TESSARAVINE_WEB_DATA}/*)
  # SDL's Web Audio code calls two of emscripten's JavaScript helpers that a link
  # includes only on request (a file: their names begin with '$').
  target_link_options(player-web PRIVATE -sENVIRONMENT=web -sINITIAL_MEMORY=128MB
                      -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-functions.txt
                      "SHELL:--preload-file ${TESSARAVINE_WEB_DATA}@/")
  set_target_properties(player-web PROPERTIES LINK_DEPENDS "${data};${CMAKE_SOURCE_DIR}/cmake/web-library-functions.txt")
endfunction()
