# The Windows build (cross-compiled with mingw-w64, see scripts/build-windows.sh).
# The libraries come from TESSARAVINE_WINDOWS_DEPS (scripts/windows-deps.sh): SDL2,
# libopenmpt and GoogleTest, all static. OpenGL is opengl32 plus the functions
# resolved through SDL (platform/graphics/gl_functions_windows.cpp); there is no
# FFmpeg (no video export) and no session bus (no MPRIS).
set(TESSARAVINE_WINDOWS_DEPS ${CMAKE_SOURCE_DIR}/build-windows/deps CACHE PATH "Cross-built Windows libraries")
# The Linux build whose content tools write the pack, the font, the images and the music.
set(TESSARAVINE_HOST_BIN ${CMAKE_SOURCE_DIR}/build/bin CACHE PATH "bin/ of the Linux build")
list(PREPEND CMAKE_FIND_ROOT_PATH ${TESSARAVINE_WINDOWS_DEPS})
list(PREPEND CMAKE_PREFIX_PATH ${TESSARAVINE_WINDOWS_DEPS})

# One static executable each: no DLLs beside them, no runtime to install.
add_link_options(-static -static-libgcc -static-libstdc++)
# Our mains are plain mains: SDL must not rename them.
add_compile_definitions(SDL_MAIN_HANDLED)
# M_PI and its kin, which the strict C++ mode of mingw-w64's math.h hides.
add_compile_definitions(_USE_MATH_DEFINES)

find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)

add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENMPT INTERFACE ${TESSARAVINE_WINDOWS_DEPS}/include)
target_link_libraries(PkgConfig::OPENMPT INTERFACE ${TESSARAVINE_WINDOWS_DEPS}/lib/libopenmpt.a ole32 rpcrt4)

add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_libraries(PkgConfig::EPOXY INTERFACE opengl32)
# The header-only PNG writer of the tools.
target_include_directories(PkgConfig::EPOXY INTERFACE ${TESSARAVINE_WINDOWS_DEPS}/include)
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)
add_library(PkgConfig::SYSTEMD INTERFACE IMPORTED)

# The test programs list their cases when ctest runs them (under Wine, in the test's
# own prefix), not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# The unit tests that run under Wine: the engine without a window.
set(TESSARAVINE_TEST_DIRS common content desktop geometry geometry_mod pack render texture texture_build
                          texture_filters texture_gen)

# After every target exists: the players are GUI programs (no console window), msc
# a console program, and the content build runs the Linux build's twins of the
# generators (make-content.exe would otherwise have to run under Wine).
function(tessaravine_windows_targets)
  set_target_properties(player-it player-mo3 PROPERTIES WIN32_EXECUTABLE ON)
  set(host_tool ${CMAKE_SOURCE_DIR}/cmake/host-tool.sh ${TESSARAVINE_HOST_BIN})
  set_target_properties(make-content make-music PROPERTIES CROSSCOMPILING_EMULATOR "${host_tool}")
endfunction()
