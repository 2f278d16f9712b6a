# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, against the libraries of tools/windows/build-deps.sh.
#
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake -DSJOSLAG_WINDOWS_DEPS=<prefix> \
#         -DSJOSLAG_NATIVE_TOOLS=<a native build folder>
#
# The POSIX thread model of the compiler: its C++ library has std::thread, std::mutex and the rest (the win32 model
# of GCC 12 has not). Everything is linked statically, the compiler's own run-time libraries too, so the game is
# one executable that needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SJOSLAG_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SJOSLAG_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SJOSLAG_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SJOSLAG_MINGW}-windres)
set(CMAKE_AR ${SJOSLAG_MINGW}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${SJOSLAG_MINGW}-ranlib CACHE FILEPATH "Ranlib")

# The prefix of the cross-built libraries, also for the checks CMake compiles in other folders.
if(NOT SJOSLAG_WINDOWS_DEPS AND DEFINED ENV{SJOSLAG_WINDOWS_DEPS})
    set(SJOSLAG_WINDOWS_DEPS $ENV{SJOSLAG_WINDOWS_DEPS})
endif()
if(SJOSLAG_WINDOWS_DEPS)
    set(ENV{SJOSLAG_WINDOWS_DEPS} ${SJOSLAG_WINDOWS_DEPS})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SJOSLAG_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${SJOSLAG_MINGW} ${SJOSLAG_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the prefix's files alone, with the libraries a static link needs.
set(ENV{PKG_CONFIG_LIBDIR} ${SJOSLAG_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Windows programs run under Wine on this machine: CTest and GoogleTest's discovery start them through it.
find_program(SJOSLAG_WINE NAMES wine wine64)
if(SJOSLAG_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SJOSLAG_WINE})
endif()
