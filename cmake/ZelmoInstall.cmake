# cmake --install: the programs, the libraries with their headers, the CMake package
# (find_package(zelmo CONFIG) gives zelmo::zelmo, the shared library, and zelmo::zelmo_static),
# zelmo.pc for pkg-config. The editor's help file installs itself (editor/help/).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zelmoedit zelmodemo zelmo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zelmo_shared zelmo_static EXPORT zelmoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/error_codes.h
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/error.hpp
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/zelmo.h
        ${PROJECT_SOURCE_DIR}/api/include/zelmo/zelmo.hpp
        ${PROJECT_BINARY_DIR}/generated/include/zelmo/export.h
        ${PROJECT_BINARY_DIR}/generated/include/zelmo/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelmo)

set(ZELMO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zelmo)
install(EXPORT zelmoTargets NAMESPACE zelmo:: DESTINATION ${ZELMO_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zelmoConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zelmoConfig.cmake INSTALL_DESTINATION ${ZELMO_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zelmoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zelmoConfig.cmake ${PROJECT_BINARY_DIR}/zelmoConfigVersion.cmake
        DESTINATION ${ZELMO_PACKAGE_DIR})

# The .pc file takes the prefix from its own place, so that a tree moved elsewhere still works.
file(RELATIVE_PATH ZELMO_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelmo.pc.in ${PROJECT_BINARY_DIR}/zelmo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zelmo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
