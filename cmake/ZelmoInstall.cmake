# cmake --install: the programs, the libraries with their headers, the CMake package
# (find_package(zelmo CONFIG) gives zelmo::zelmo, the shared library, and zelmo::zelmo_static),
# zelmo.pc for pkg-config. The editor's help file installs itself (editor/help/); manual
# pages, completion, licence and the Debian packages are packaging/'s.
#
# Every rule names the component, and so the Debian package, it belongs to: lib (libzelmo1,
# the shared library alone), dev (libzelmo-dev), cli (zelmo), editor (zelmoedit).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zelmo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(TARGETS zelmoedit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT editor)
install(TARGETS zelmo_shared EXPORT zelmoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev)
install(TARGETS zelmo_static EXPORT zelmoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/edit.h
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/editor.hpp
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/error_codes.h
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/error.hpp
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/zelmo.h
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/zelmo.hpp
        ${PROJECT_BINARY_DIR}/generated/include/zelmo/export.h
        ${PROJECT_BINARY_DIR}/generated/include/zelmo/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelmo COMPONENT dev)

set(ZELMO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zelmo)
install(EXPORT zelmoTargets NAMESPACE zelmo:: DESTINATION ${ZELMO_PACKAGE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zelmoConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zelmoConfig.cmake INSTALL_DESTINATION ${ZELMO_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zelmoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zelmoConfig.cmake ${PROJECT_BINARY_DIR}/zelmoConfigVersion.cmake
        DESTINATION ${ZELMO_PACKAGE_DIR} COMPONENT dev)

# The .pc file takes the prefix from its own place, so that a tree moved elsewhere still works.
file(RELATIVE_PATH ZELMO_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelmo.pc.in ${PROJECT_BINARY_DIR}/zelmo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zelmo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
