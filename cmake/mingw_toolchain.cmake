# Shared by the MinGW-w64 toolchain files, which set BOARD_MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR first. Debian's cross compilers, in the variant with
# POSIX threads (std::thread and std::mutex need it).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${BOARD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BOARD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BOARD_MINGW_TRIPLET}-windres)

# Debian's MinGW-w64 packages, and libpng, which scripts/build-mingw-libpng
# builds from Debian's source package.
set(CMAKE_FIND_ROOT_PATH /usr/${BOARD_MINGW_TRIPLET}
    /opt/board-mingw/${BOARD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, the C++ and thread runtimes included, so that a program
# needs nothing beyond the DLLs that come with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)
