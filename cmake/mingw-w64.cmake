# What both MinGW-w64 toolchains share. The including file sets
# CMAKE_SYSTEM_PROCESSOR and QHFIT_MINGW_PREFIX (the triplet of the target).
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model, for std::thread and friends in libstdc++.
find_program(CMAKE_CXX_COMPILER NAMES ${QHFIT_MINGW_PREFIX}-g++-posix ${QHFIT_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QHFIT_MINGW_PREFIX}-windres)

# Look for headers and libraries of the target only, programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QHFIT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The .exe must run on a machine without the toolchain's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
