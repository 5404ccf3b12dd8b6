# python3-pegdrop: the module as a Debian package of its own, beside pegdrop
# (scripts/package.sh builds both, the same reproducible way). Debian's
# layout: the package in /usr/lib/python3/dist-packages, its copyright and
# changelog (from NEWS.md) in /usr/share/doc/python3-pegdrop.
set(Top ${CMAKE_CURRENT_SOURCE_DIR}/..)
set(PEGDROP_MAINTAINER "The Pegdrop authors <pegdrop@example.org>") # the changelog's trailer
set(Generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)
include(${Top}/cmake/News.cmake)
set(PROJECT_SOURCE_DIR ${Top}) # where pegdrop_news() reads NEWS.md
pegdrop_news(PEGDROP_CHANGELOG PEGDROP_RELEASES PEGDROP_USER_NEWS)
set(PROJECT_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
file(CONFIGURE OUTPUT ${Generated}/changelog CONTENT "@PEGDROP_CHANGELOG@" @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${Generated}/changelog.gz COMMAND ${GZIP} -9nkf ${Generated}/changelog
                   DEPENDS ${Generated}/changelog VERBATIM)
add_custom_target(pegdrop_python_changelog ALL DEPENDS ${Generated}/changelog.gz)

set(Site lib/python3/dist-packages/pegdrop)
install(TARGETS _pegdrop LIBRARY DESTINATION ${Site})
install(FILES ${Sources} DESTINATION ${Site})
set(Doc share/doc/python3-pegdrop)
install(FILES ${Top}/packaging/copyright ${Generated}/changelog.gz DESTINATION ${Doc})
install(FILES ${Top}/docs/python.md DESTINATION ${Doc})

set(Python ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR})
math(EXPR NextMinor "${Python_VERSION_MINOR} + 1")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME python3-pegdrop)
set(CPACK_PACKAGE_VENDOR "The Pegdrop authors")
set(CPACK_PACKAGE_CONTACT ${PEGDROP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bean machine simulation for Python 3")
set(CPACK_PACKAGE_DESCRIPTION
    "The simulation of the pegdrop bean machine as the Python module pegdrop:
runs, this board's own distribution of the bins, studies over many seeds
(on this machine's threads or on a dask.distributed cluster) and the balls
of a run, as NumPy arrays and pandas data frames, with the same numbers as
the pegdrop-sim runner of the pegdrop package.")
set(CPACK_RESOURCE_FILE_LICENSE ${Top}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SOURCE pegdrop)
set(CPACK_DEBIAN_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= ${Python}~), python3 (<< ${Python_VERSION_MAJOR}.${NextMinor}), python3-numpy, python3-pandas")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-distributed, python3-matplotlib")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst ${CMAKE_CURRENT_SOURCE_DIR}/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
