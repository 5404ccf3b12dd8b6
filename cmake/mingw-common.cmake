# Shared part of the mingw-w64 cross toolchains. The including file sets
# PEGDROP_MINGW_TRIPLE, CMAKE_SYSTEM_PROCESSOR and PEGDROP_MINGW_FLAGS first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: its C++ library has std::mutex and std::thread,
# which GoogleTest needs; the win32 model's has neither. With the static
# runtime below its winpthread part is linked in, not imported.
# The target's own flags are part of the compiler command, not of
# CMAKE_<LANG>_FLAGS: flags a caller gives (-DCMAKE_CXX_FLAGS=...) come after
# them and cannot drop them.
set(CMAKE_C_COMPILER ${PEGDROP_MINGW_TRIPLE}-gcc-posix ${PEGDROP_MINGW_FLAGS})
set(CMAKE_CXX_COMPILER ${PEGDROP_MINGW_TRIPLE}-g++-posix ${PEGDROP_MINGW_FLAGS})
set(CMAKE_RC_COMPILER ${PEGDROP_MINGW_TRIPLE}-windres)

# Libraries and packages come from the toolchain's sysroot and from prefixes
# that the caller adds (the cross-built GoogleTest); programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${PEGDROP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# A static runtime: the executables import only system DLLs and run on a
# Windows machine with nothing else installed.
# No link time in the PE header either: the same sources link to the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# Test programs run under Wine, in the prefix that the caller names.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh)

# List the GoogleTest cases when ctest runs, not at build time: the build then
# needs no Wine, and listing happens in the prefix that the test run provides.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
