# The objects alone (SseOnly.cmake) do not show what the linker adds: a C
# library helper that the simulation calls (mingw-w64's square root, fmaxf and
# nextafterf are x87 code) is linked in from the static runtime. On 32-bit
# x86 each linked program is read too, every function reachable from the ball
# pass and the emission; one that fails is removed, so that the next build
# does not take it as made.
#   pegdrop_sse_reach(TARGET)      (in the directory that made TARGET)
function(pegdrop_sse_reach program)
  # Emscripten calls its wasm32 target x86 with 4-byte pointers: not this.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4
     AND NOT EMSCRIPTEN)
    add_custom_command(TARGET ${program} POST_BUILD
                       COMMAND ${PROJECT_SOURCE_DIR}/cmake/sse-reach.sh --remove ${CMAKE_OBJDUMP}
                               $<TARGET_FILE:${program}>
                       COMMENT "Looking for x87 arithmetic reachable from the simulation in ${program}"
                       VERBATIM)
  endif()
endfunction()
