# Install rules: the engine's libraries and public headers, a CMake package
# (find_package(moravel CONFIG) -> moravel::table), a pkg-config file, and
# with the quote tool, the moravel program and its manual page.
include(CMakePackageConfigHelpers)

set(MORAVEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/moravel)
get_property(moravel_libraries GLOBAL PROPERTY MORAVEL_EXPORTED_LIBRARIES)

install(TARGETS ${moravel_libraries}
  EXPORT moravelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT moravelTargets NAMESPACE moravel:: DESTINATION ${MORAVEL_CMAKE_DIR})

configure_package_config_file(cmake/moravelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/moravelConfig.cmake
  INSTALL_DESTINATION ${MORAVEL_CMAKE_DIR})
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/moravelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/moravelConfig.cmake
    ${PROJECT_BINARY_DIR}/moravelConfigVersion.cmake
    ${PROJECT_SOURCE_DIR}/cmake/Findutf8proc.cmake
  DESTINATION ${MORAVEL_CMAKE_DIR})

# The .pc file finds its prefix from its own place, so the same file serves
# `cmake --install build --prefix <any dir>`.
file(RELATIVE_PATH MORAVEL_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/moravel.pc.in ${PROJECT_BINARY_DIR}/moravel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/moravel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(MORAVEL_BUILD_APP)
  install(TARGETS moravel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/moravel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# moravel-table, its manual page and its bash completion, with the quote tool.
if(MORAVEL_BUILD_APP AND TARGET moravel-table)
  install(TARGETS moravel-table RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/moravel-table.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/src/cli/moravel-table.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME moravel-table)
endif()
