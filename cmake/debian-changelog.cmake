# Writes the Debian changelog made from NEWS.md (News.cmake, as the package's
# changelog.gz is made) to OUT, for debian/changelog:
#   cmake -DOUT=debian/changelog -P cmake/debian-changelog.cmake
# tests/packaging/check.sh checks that debian/changelog is what this writes.
get_filename_component(PROJECT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(STRINGS ${PROJECT_SOURCE_DIR}/CMakeLists.txt line REGEX "^project\\(pegdrop VERSION ")
string(REGEX REPLACE "^project\\(pegdrop VERSION ([0-9.]+).*" "\\1" PROJECT_VERSION "${line}")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/Release.cmake line REGEX "^set\\(PEGDROP_MAINTAINER ")
string(REGEX REPLACE "^set\\(PEGDROP_MAINTAINER \"(.*)\"\\)$" "\\1" PEGDROP_MAINTAINER "${line}")
include(${CMAKE_CURRENT_LIST_DIR}/News.cmake)
pegdrop_news(changelog releases userNews)
if(NOT DEFINED OUT)
  message(FATAL_ERROR "usage: cmake -DOUT=FILE -P cmake/debian-changelog.cmake")
endif()
file(WRITE ${OUT} "${changelog}")
