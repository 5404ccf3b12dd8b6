# What a release ships, from the one project version: resources in the Windows
# executables; the install layout (program, runner, menu entry, icons, man
# pages, README, copyright) and the Debian package made from it by CPack.
set(PEGDROP_COPYRIGHT "Copyright (c) 2026 the Pegdrop authors")
set(PEGDROP_MAINTAINER "The Pegdrop authors <pegdrop@example.org>")
set(Packaging ${PROJECT_SOURCE_DIR}/packaging)
set(Generated ${PROJECT_BINARY_DIR}/packaging)

include(GNUInstallDirs)
install(TARGETS pegdrop pegdrop-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32)
  # Icon, version block and manifest, written into the executable by windres.
  # The window class still has no icon: Explorer and shortcuts take this one.
  function(pegdrop_windows_resources target description)
    set(RcTarget ${target})
    set(RcDescription ${description})
    set(RcManifest ${Generated}/${target}.manifest)
    configure_file(${Packaging}/windows/app.manifest.in ${RcManifest} @ONLY)
    configure_file(${Packaging}/windows/resources.rc.in ${Generated}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${Generated}/${target}.rc)
    set_source_files_properties(${Generated}/${target}.rc TARGET_DIRECTORY ${target} PROPERTIES
                                OBJECT_DEPENDS "${Packaging}/icons/pegdrop.ico;${RcManifest}")
  endfunction()
  pegdrop_windows_resources(pegdrop "Pegdrop bean machine")
  pegdrop_windows_resources(pegdrop-sim "Pegdrop headless simulation runner")
  return()
endif()

# The changelog and the software centres' release notes, from NEWS.md.
include(${CMAKE_CURRENT_LIST_DIR}/News.cmake)
pegdrop_news(PEGDROP_CHANGELOG PEGDROP_RELEASES PEGDROP_USER_NEWS)
file(CONFIGURE OUTPUT ${Generated}/changelog CONTENT "@PEGDROP_CHANGELOG@" @ONLY)
file(CONFIGURE OUTPUT ${Generated}/NEWS.md CONTENT "@PEGDROP_USER_NEWS@" @ONLY)
configure_file(${Packaging}/org.example.pegdrop.metainfo.xml.in
               ${Generated}/org.example.pegdrop.metainfo.xml @ONLY)

# The README a user of the package reads: README.md without what only the
# source tree has (building, the developer guide, pictures not installed),
# between the lines "<!-- source tree -->" and "<!-- end -->".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md PEGDROP_USER_README)
while(PEGDROP_USER_README MATCHES "<!-- source tree -->")
  string(FIND "${PEGDROP_USER_README}" "<!-- source tree -->\n" start)
  string(FIND "${PEGDROP_USER_README}" "<!-- end -->\n" end)
  if(start EQUAL -1 OR end LESS start)
    message(FATAL_ERROR "README.md: a '<!-- source tree -->' line without its '<!-- end -->' line")
  endif()
  string(SUBSTRING "${PEGDROP_USER_README}" 0 ${start} before)
  math(EXPR end "${end} + 13")
  string(SUBSTRING "${PEGDROP_USER_README}" ${end} -1 after)
  if(before MATCHES "\n\n$" AND after MATCHES "^\n")
    string(SUBSTRING "${after}" 1 -1 after) # one empty line where the part was
  endif()
  set(PEGDROP_USER_README "${before}${after}")
endwhile()
string(REGEX REPLACE "\n+$" "\n" PEGDROP_USER_README "${PEGDROP_USER_README}")
file(CONFIGURE OUTPUT ${Generated}/README.md CONTENT "@PEGDROP_USER_README@" @ONLY)

# Man pages and the changelog are installed compressed, as Debian wants them.
# Both pages are dated from the release (PEGDROP_RELEASE_MONTH, News.cmake).
find_program(GZIP gzip REQUIRED)
set(Compressed)
foreach(file man/pegdrop.1 man/pegdrop-sim.1)
  configure_file(${Packaging}/${file}.in ${Generated}/${file} @ONLY)
endforeach()
foreach(file man/pegdrop.1 man/pegdrop-sim.1 changelog)
  add_custom_command(OUTPUT ${Generated}/${file}.gz
                     COMMAND ${GZIP} -9nkf ${Generated}/${file}
                     DEPENDS ${Generated}/${file} VERBATIM)
  list(APPEND Compressed ${Generated}/${file}.gz)
endforeach()
add_custom_target(pegdrop_release_files ALL DEPENDS ${Compressed})

install(FILES ${Packaging}/pegdrop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The software centres' entry, named by its component id.
install(FILES ${Generated}/org.example.pegdrop.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Every size make-icons.sh draws, and the scalable one.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${Packaging}/icons/pegdrop-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME pegdrop.png)
endforeach()
install(FILES ${Packaging}/icons/pegdrop.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${Generated}/man/pegdrop.1.gz ${Generated}/man/pegdrop-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${Generated}/README.md ${Generated}/NEWS.md ${Packaging}/copyright ${Generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/screenshot.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pegdrop)
set(CPACK_PACKAGE_VENDOR "The Pegdrop authors")
set(CPACK_PACKAGE_CONTACT ${PEGDROP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "Balls drop one at a time onto a triangle of 36 pegs in 8 rows, bounce
down under gravity and are counted into 7 bins, while seven bars under the
board show the distribution building up. The program runs fullscreen or in
an 800x600 window; Escape quits and F1 switches between the two.

The package also has pegdrop-sim, which runs the same simulation without a
window and prints the bins it filled.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PEGDROP_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build (cmake/aarch64-linux-gnu.cmake) is packaged for its target.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -q DEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
