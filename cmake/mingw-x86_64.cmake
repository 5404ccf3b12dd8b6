# Cross build of the 64-bit Windows executables with mingw-w64 (SSE2 is the
# x86-64 baseline, so doubles are evaluated as doubles already).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PEGDROP_MINGW_TRIPLE x86_64-w64-mingw32)
set(PEGDROP_MINGW_FLAGS)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
