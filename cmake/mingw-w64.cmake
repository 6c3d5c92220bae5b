# Cross build for Windows with Debian's MinGW-w64 (posix thread model), for
# the target that BREVANT_MINGW_TARGET names: x86_64-w64-mingw32 (64-bit
# Windows, tested under Wine) or i686-w64-mingw32 (32-bit Windows: built, not
# run, since this machine's kernel cannot start 32-bit programs).
set(BREVANT_MINGW_TARGET x86_64-w64-mingw32 CACHE STRING "The MinGW-w64 target triplet")
# The checks that CMake compiles in projects of their own use the same target.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BREVANT_MINGW_TARGET)

set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${BREVANT_MINGW_TARGET}")
set(CMAKE_C_COMPILER ${BREVANT_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BREVANT_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${BREVANT_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${BREVANT_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests of a tree run under Wine, inside the session of tests/wine/session.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/wine-run)
