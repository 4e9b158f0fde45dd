# The body of the MinGW-w64 toolchain files: Debian's cross compilers for
# the target named by TELQUIN_MINGW_TARGET (i686 or x86_64). The -posix
# compilers are the variant with thread support, which GoogleTest needs.
# Built programs, the tests and their discovery run under Wine, with Wine's
# own messages off.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TELQUIN_MINGW_TARGET})

set(CMAKE_C_COMPILER ${TELQUIN_MINGW_TARGET}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${TELQUIN_MINGW_TARGET}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${TELQUIN_MINGW_TARGET}-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TELQUIN_MINGW_TARGET}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
