# Cross build for 64-bit Windows with Debian's mingw-w64 (x86_64-w64-mingw32).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DVELTRANO_WINDOWS_DEPS=build-windows/deps
#
# VELTRANO_WINDOWS_DEPS is the prefix holding the libraries cross-built by
# scripts/windows.sh (libjpeg-turbo, libpng, libogg, libvorbis); zlib and the
# Win32 import libraries come from the toolchain's own sysroot. The POSIX
# thread model of the compiler is used so std::thread exists; libgcc,
# libstdc++ and winpthread are linked statically, so the programs need no DLL
# beyond what every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTRANO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELTRANO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTRANO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTRANO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VELTRANO_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELTRANO_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects re-read this file: hand them the deps prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELTRANO_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${VELTRANO_MINGW_TRIPLE})
if(VELTRANO_WINDOWS_DEPS)
  get_filename_component(VELTRANO_WINDOWS_DEPS "${VELTRANO_WINDOWS_DEPS}" ABSOLUTE)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VELTRANO_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# Tests and generators run under 64-bit Wine.
find_program(VELTRANO_WINE NAMES wine64 wine)
if(VELTRANO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTRANO_WINE})
endif()
