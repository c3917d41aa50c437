# What `cmake --install` puts in place, in two components: Runtime (the
# program, its manual and its Debian documents, what the package holds)
# and Development (the value facility as static libraries with its header
# and a CMake package configuration). On Windows: the programs, README and
# LICENSE, zipped.

if(WIN32)
    install(TARGETS sphturn sphtab sphplot RUNTIME DESTINATION . COMPONENT Runtime)
    install(FILES README.md LICENSE DESTINATION . COMPONENT Runtime)
    set(CPACK_PACKAGE_NAME sphturn)
    set(CPACK_PACKAGE_FILE_NAME sphturn-${PROJECT_VERSION}-win64)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};sphturn;Runtime;/")
    include(CPack)
    return()
endif()

install(TARGETS sphturn sphtab sphplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

# The manual and the package's changelog, compressed as Debian wants them:
# the most, and without a timestamp, so the bytes do not change.
find_program(SPHTURN_GZIP gzip)
function(sphturn_gzipped source out)
    get_filename_component(name ${source} NAME)
    set(copy ${CMAKE_BINARY_DIR}/gz/${name})
    if(SPHTURN_GZIP)
        add_custom_command(OUTPUT ${copy}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
            COMMAND ${SPHTURN_GZIP} -9nf ${copy}
            DEPENDS ${source} VERBATIM)
        set(${out} ${copy}.gz PARENT_SCOPE)
    else()
        set(${out} ${source} PARENT_SCOPE)
    endif()
endfunction()
sphturn_gzipped(${PROJECT_SOURCE_DIR}/sphturn.1 manpage)
sphturn_gzipped(${PROJECT_SOURCE_DIR}/plot/sphplot.1 plotpage)
sphturn_gzipped(${PROJECT_SOURCE_DIR}/tab/sphtab.1 tabpage)
sphturn_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian changelog)
add_custom_target(sphturn_docs ALL DEPENDS ${manpage} ${plotpage} ${tabpage} ${changelog})
install(FILES ${manpage} ${plotpage} ${tabpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
install(FILES packaging/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sphturn COMPONENT Runtime)

# The value facility for other programs: find_package(sphturn CONFIG) and
# target_link_libraries(app PRIVATE sphturn::valueio).
install(TARGETS valueio runtime EXPORT sphturnTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
install(FILES valueio/valueio.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sphturn/valueio COMPONENT Development)
set(configdir ${CMAKE_INSTALL_LIBDIR}/cmake/sphturn)
install(EXPORT sphturnTargets NAMESPACE sphturn:: DESTINATION ${configdir}
        COMPONENT Development)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sphturnConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES packaging/sphturnConfig.cmake ${CMAKE_BINARY_DIR}/sphturnConfigVersion.cmake
        DESTINATION ${configdir} COMPONENT Development)

# `make package`: the program's Debian package and a tarball of the same.
set(CPACK_PACKAGE_NAME sphturn)
set(CPACK_PACKAGE_VENDOR "sphturn developers")
set(CPACK_PACKAGE_CONTACT "sphturn developers <sphturn@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stepped cuts for turning a sphere on a lathe")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program and its manual only: the facility stays with cmake --install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};sphturn;Runtime;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
file(READ ${PROJECT_SOURCE_DIR}/packaging/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
include(CPack)
