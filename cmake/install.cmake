# What `cmake --install` puts in place, in two components: Runtime (the
# program, its manual and its Debian documents, what the package holds)
# and Development (the value facility as static libraries with its header,
# a CMake package configuration and a pkg-config file). On Windows: the
# programs, a README.txt and the LICENSE, zipped in one folder named for
# the version, so that unpacking it anywhere leaves one folder there.

if(WIN32)
    install(TARGETS sphturn sphtab sphplot RUNTIME DESTINATION . COMPONENT Runtime)
    # A README of the zip's own, in the system's line ends: how to run the
    # programs, nothing about building them.
    install(FILES packaging/README-windows.txt RENAME README.txt DESTINATION . COMPONENT Runtime)
    install(FILES LICENSE DESTINATION . COMPONENT Runtime)
    set(CPACK_PACKAGE_NAME sphturn)
    set(CPACK_PACKAGE_FILE_NAME sphturn-${PROJECT_VERSION}-win64)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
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
install(FILES packaging/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sphturn-dev COMPONENT Development)

# The value facility for other programs: find_package(sphturn CONFIG) and
# target_link_libraries(app PRIVATE sphturn::valueio), or pkg-config's
# sphturn-valueio. Installed beside other libraries, the archives carry
# the project's name.
set_target_properties(valueio PROPERTIES OUTPUT_NAME sphturn-valueio)
set_target_properties(runtime PROPERTIES OUTPUT_NAME sphturn-runtime)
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
# The .pc file finds the prefix from its own folder: as many ".." as the
# library folder's parts and "pkgconfig".
string(REGEX REPLACE "[^/]+" ".." SPHTURN_PC_UP "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
configure_file(packaging/sphturn-valueio.pc.in ${CMAKE_BINARY_DIR}/sphturn-valueio.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/sphturn-valueio.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

# `make package`: two Debian packages, sphturn (the programs) and
# sphturn-dev (the value facility), and a tarball of each.
set(CPACK_PACKAGE_NAME sphturn)
set(CPACK_PACKAGE_VENDOR "sphturn developers")
set(CPACK_PACKAGE_CONTACT "sphturn developers <sphturn@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME sphturn)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME sphturn-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# Each package's summary line, then its description; no summary of the
# project's, which CPack would put before both.
file(READ ${PROJECT_SOURCE_DIR}/packaging/description runtimedescription)
string(STRIP "${runtimedescription}" runtimedescription)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}\n${runtimedescription}")
file(READ ${PROJECT_SOURCE_DIR}/packaging/description-dev devdescription)
string(STRIP "${devdescription}" devdescription)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "value facility of sphturn: static libraries and header\n${devdescription}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
