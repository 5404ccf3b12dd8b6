# The JSON reader of --merge: nlohmann's header-only library (Debian's
# nlohmann-json3-dev). Its headers are found on the build machine, outside any
# cross toolchain's root, and copied into the build tree: the Linux, mingw-w64
# and emscripten builds compile the same headers, and no cross compiler gets
# the host's /usr/include on its path.
if(TARGET pegdrop_json)
  return()
endif()
find_path(PEGDROP_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT PEGDROP_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev "
                      "(scripts/deps.sh build), or set PEGDROP_JSON_INCLUDE to its folder")
endif()
file(COPY ${PEGDROP_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/json-include)
add_library(pegdrop_json INTERFACE)
target_include_directories(pegdrop_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/json-include)
