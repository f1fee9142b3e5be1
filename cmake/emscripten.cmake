# Building for the browser (WebAssembly) with Debian's emscripten 3.1.6. Its
# compilers need Debian's node modules (NODE_PATH=/usr/share/nodejs in the
# environment, as scripts/web-deps.sh and scripts/test-web.sh set it). The
# programs run here under Node 20, whose built-in fetch breaks the generated
# loader (hence --no-experimental-fetch; emcmake's default emulator passes a
# threads flag that Node 20 refuses).
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Exceptions are caught, not turned into an abort: a bad module or pack throws.
set(CMAKE_C_FLAGS_INIT -fexceptions)
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
