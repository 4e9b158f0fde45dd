# Cross-builds telquin for 32-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-i686).
set(TELQUIN_MINGW_TARGET i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
