# 64-bit Windows. Its programs run on this machine under 64-bit Wine, in a
# Wine prefix of the build's own, so that CTest can run the tests.
set(BOARD_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run ${CMAKE_BINARY_DIR}/wine-prefix)
