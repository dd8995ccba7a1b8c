# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) and
# the arm64 builds of Qt and GoogleTest (scripts/install-deps cross).
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake \
#     -DBUILD_TESTING=ON -DFUNCTAB_BENCH=OFF
# The tests run under qemu-aarch64 on the system's arm64 libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Debian puts arm64 libraries and CMake packages under the usual root, in
# /usr/lib/aarch64-linux-gnu; only the compiler's own sysroot is elsewhere.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt's code generators (moc, uic, rcc) are the build machine's.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
# The root, not the cross compiler's /usr/aarch64-linux-gnu: that loader with
# the C library of libc6:arm64 (a Qt dependency, a later 2.36 build) hangs
# the first thread a program starts.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
# CPack would otherwise name the package after this machine (dpkg's amd64).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
