# 32-bit Windows. Its programs run on this machine under 32-bit Wine, in a
# Wine prefix of the build's own, so that CTest can run the tests: Debian's
# 64-bit Wine loader hands a 32-bit program to the 32-bit one (wine32:i386),
# which runs it in the same 64-bit prefix, as 64-bit Windows runs 32-bit
# programs.
set(BOARD_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run ${CMAKE_BINARY_DIR}/wine-prefix)
