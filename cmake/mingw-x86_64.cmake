# Cross-builds telquin for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64).
set(TELQUIN_MINGW_TARGET x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
