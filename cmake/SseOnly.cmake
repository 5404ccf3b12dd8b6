# A 32-bit x86 build whose simulation holds x87 arithmetic gives other boards
# than every other build. The programs are linked only once the simulation's
# objects have been looked at, whatever flags the caller gave.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(Stamp ${CMAKE_BINARY_DIR}/pegdrop_sim.sse-only)
  add_custom_command(OUTPUT ${Stamp}
                     COMMAND ${CMAKE_CURRENT_LIST_DIR}/sse-only.sh ${CMAKE_OBJDUMP}
                             $<TARGET_FILE:pegdrop_sim>
                     COMMAND ${CMAKE_COMMAND} -E touch ${Stamp}
                     DEPENDS pegdrop_sim ${CMAKE_CURRENT_LIST_DIR}/sse-only.sh
                     COMMENT "Looking for x87 arithmetic in the simulation" VERBATIM)
  add_custom_target(pegdrop_sim_sse_only DEPENDS ${Stamp})
  add_dependencies(pegdrop pegdrop_sim_sse_only)
  add_dependencies(pegdrop-sim pegdrop_sim_sse_only)
endif()

