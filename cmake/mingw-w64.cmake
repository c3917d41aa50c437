# Cross-compiling for 64-bit Windows with Debian's mingw-w64
# (package g++-mingw-w64-x86-64): a static sphturn.exe that needs no DLL
# beyond the system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SPHTURN_MINGW x86_64-w64-mingw32)
# The POSIX thread model, for std::thread.
find_program(CMAKE_CXX_COMPILER NAMES ${SPHTURN_MINGW}-g++-posix ${SPHTURN_MINGW}-g++)
find_program(CMAKE_C_COMPILER NAMES ${SPHTURN_MINGW}-gcc-posix ${SPHTURN_MINGW}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${SPHTURN_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${SPHTURN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests run the programs under wine.
find_program(SPHTURN_WINE NAMES wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SPHTURN_WINE})
