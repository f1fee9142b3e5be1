# Platform forms of the same functions. A file `name_windows.cpp` is the Windows
# form of `name.cpp` beside it (or an addition when there is none), and
# `name_web.cpp` the browser's (WebAssembly). The files in
# TESSARAVINE_NOT_ON_WINDOWS need FFmpeg or POSIX, or are tests that run msc as a
# POSIX child process or draw through the offscreen OpenGL driver (Linux's EGL);
# the browser build leaves them out too.
set(TESSARAVINE_NOT_ON_WINDOWS ${CMAKE_SOURCE_DIR}/platform/video/mp4_writer.cpp
                               ${CMAKE_SOURCE_DIR}/tests/pack/msc_pack_test.cpp
                               ${CMAKE_SOURCE_DIR}/tests/texture/msc_tool_test.cpp
                               ${CMAKE_SOURCE_DIR}/tests/render/frame_pixels_test.cpp)

# The engine-only build (cmake/engine-only.cmake) leaves out the same files and the
# ones that need SDL, OpenGL, libopenmpt or sd-bus.
set(TESSARAVINE_NOT_IN_ENGINE_ONLY_REGEX
    "/platform/(graphics|window)/|/platform/audio/(module_player|module_render|pcm_output)\\.cpp$|/platform/desktop/(mpris|quit_signals)\\.cpp$")

function(tessaravine_platform_sources var)
  set(sources ${${var}})
  if(WIN32)
    foreach(source IN LISTS sources)
      if(source MATCHES "^(.*)_windows\\.cpp$")
        list(REMOVE_ITEM sources "${CMAKE_MATCH_1}.cpp")
      endif()
    endforeach()
    list(REMOVE_ITEM sources ${TESSARAVINE_NOT_ON_WINDOWS})
    list(FILTER sources EXCLUDE REGEX "_web\\.cpp$")
  elseif(EMSCRIPTEN)
    foreach(source IN LISTS sources)
      if(source MATCHES "^(.*)_web\\.cpp$")
        list(REMOVE_ITEM sources "${CMAKE_MATCH_1}.cpp")
      endif()
    endforeach()
    list(REMOVE_ITEM sources ${TESSARAVINE_NOT_ON_WINDOWS})
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_(windows|web)\\.cpp$")
  endif()
  if(TESSARAVINE_ENGINE_ONLY)
    list(REMOVE_ITEM sources ${TESSARAVINE_NOT_ON_WINDOWS})
    list(FILTER sources EXCLUDE REGEX "${TESSARAVINE_NOT_IN_ENGINE_ONLY_REGEX}")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
