# Cross-compiling for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu;
# the programs and tests run under qemu-user (package qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SPHTURN_TRIPLE aarch64-linux-gnu)
find_program(CMAKE_CXX_COMPILER NAMES ${SPHTURN_TRIPLE}-g++)
find_program(CMAKE_C_COMPILER NAMES ${SPHTURN_TRIPLE}-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/${SPHTURN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(SPHTURN_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SPHTURN_QEMU} -L /usr/${SPHTURN_TRIPLE})
