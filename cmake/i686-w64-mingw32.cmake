# 32-bit Windows. Built to prove that the sources compile for it; its
# programs are not run here, as that would need 32-bit Wine.
set(BOARD_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)
