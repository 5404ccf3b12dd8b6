# Cross build of the 32-bit Windows executables with mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PEGDROP_MINGW_TRIPLE i686-w64-mingw32)
# Without SSE2 the x87 unit would evaluate doubles with 64-bit mantissas and
# the simulation would drift from the other builds; with it, a double is a
# double. The build refuses a simulation with x87 arithmetic (SseOnly.cmake).
set(PEGDROP_MINGW_FLAGS -msse2 -mfpmath=sse)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
