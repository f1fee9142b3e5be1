# The engine without SDL, OpenGL, libopenmpt, sd-bus and FFmpeg: the texture,
# geometry, pack, material, timeline and render code (drawn through the recording
# device), its unit tests and texture-slot-hashes. The cross builds for other
# processors use it (scripts/test-aarch64.sh), so they need no libraries of the
# target but the C and C++ ones. The sources that need those libraries are left out
# in cmake/platform_sources.cmake; msc, the players and the music are not built.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
add_library(PkgConfig::SYSTEMD INTERFACE IMPORTED)

# GoogleTest from Debian's sources (package googletest), built for the target; it
# names its libraries GTest::gtest, GTest::gtest_main and GTest::gmock.
set(TESSARAVINE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TESSARAVINE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The Linux build whose content tools write the pack, the font and the images.
set(TESSARAVINE_HOST_BIN ${CMAKE_SOURCE_DIR}/build/bin CACHE PATH "bin/ of the x86-64 Linux build")
# The unit tests without a window, sound or a child msc; they need neither the
# player shell nor the content generators.
set(TESSARAVINE_TEST_DIRS common content geometry geometry_mod pack render texture texture_build
                          texture_filters texture_gen)
set(TESSARAVINE_TEST_LIBRARIES engine player_resources)
# Under Node (the WebAssembly build) the programs read and write this machine's
# files; they link without binaryen's longer optimisations (the code is the same).
# Their static tables alone take more than the default 16 MB of memory.
if(EMSCRIPTEN)
  add_link_options(-sNODERAWFS=1 -O1 -sINITIAL_MEMORY=64MB)
endif()
# The test programs list their cases when ctest runs them (under QEMU or Node), not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# After every target exists: the default build holds the unit tests, texture-slot-hashes
# and the shipped pack, written by the host build's make-content.
function(tessaravine_engine_only_targets)
  set_target_properties(app player-it player-mo3 music_content make-music music content msc_core fuzz_entries
                        e2e-fixture-pack e2e-view-fixture e2e-audio-rms PROPERTIES EXCLUDE_FROM_ALL ON)
  set_target_properties(make-content PROPERTIES CROSSCOMPILING_EMULATOR
                                                "${CMAKE_SOURCE_DIR}/cmake/host-tool.sh;${TESSARAVINE_HOST_BIN}")
endfunction()
