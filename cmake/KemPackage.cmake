# Installing the model library (static and shared), its header, the kem tool and the
# regional climate files, with the CMake package kem (targets kem::kem, the shared library,
# and kem::kem_static) and the pkg-config file kem.pc. Both are relocatable: the install
# prefix may change at install time (cmake --install --prefix).
include(CMakePackageConfigHelpers)

set(KEM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kem)

set_target_properties(kem_shared PROPERTIES EXPORT_NAME kem VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
set_target_properties(kem_static PROPERTIES EXPORT_NAME kem_static)
foreach(_lib kem_shared kem_static)
  target_include_directories(${_lib} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${_lib} INTERFACE cxx_std_17)
endforeach()

install(TARGETS kem_shared kem_static EXPORT kemTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A program that links the static library neither imports nor exports (KEM_API).
target_compile_definitions(kem_static INTERFACE KEM_STATIC)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kem/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kem
  FILES_MATCHING PATTERN "*.h")
install(TARGETS kem RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The tool finds them at ${KEM_CLIMATE_RELATIVE_TO_TOOL} from its own directory.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/climate/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kem/climate)
# The nuclide library of the examples' values (kem deck add-nuclide --library).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/nuclides/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kem/nuclides)

install(EXPORT kemTargets NAMESPACE kem:: DESTINATION ${KEM_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kemConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kemConfig.cmake INSTALL_DESTINATION ${KEM_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_DATADIR)
# 0.x: a new minor version may change the API.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kemConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kemConfig.cmake ${PROJECT_BINARY_DIR}/kemConfigVersion.cmake
  DESTINATION ${KEM_CMAKE_DIR})

# kem.pc finds the prefix from its own place.
file(RELATIVE_PATH KEM_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KEM_PC_TO_PREFIX "${KEM_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kem.pc.in ${PROJECT_BINARY_DIR}/kem.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kem.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
