# 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX-threads flavour, which std::thread needs). Its long double is the x87
# extended type, as on x86-64 Linux.
#   cmake -S . -B build-mingw --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake \
#     -DFUNCTAB_GUI=OFF -DBUILD_TESTING=ON -DFUNCTAB_BENCH=OFF
# The tests run under Wine (scripts/wine-run); GoogleTest is built from
# /usr/src/googletest inside the build, as no package ships it for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The runtimes (libstdc++, libgcc, winpthread) linked in, so that a test runs
# under Wine without their DLLs on its path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(FUNCTAB_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "")
get_filename_component(_functab_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
# One Wine prefix a build, made when the build is configured.
set(CMAKE_CROSSCOMPILING_EMULATOR "${_functab_root}/scripts/wine-run" "${CMAKE_BINARY_DIR}/wine")
set(FUNCTAB_EMULATOR_PREPARE "${_functab_root}/scripts/wine-run" --prepare "${CMAKE_BINARY_DIR}/wine")
