# The package files of the installed library: a CMake package configuration,
# so that find_package(Zevude) gives the target Zevude::toolkit with the
# libraries it links, and a pkg-config file (zevude.pc).
#
# A Debug tree built with the sanitizers (or any tree built with
# ThreadSanitizer) holds an instrumented archive, which only links together
# with the sanitizer run-time libraries: the files of such a configuration add
# the sanitizer flags to the link of every program that uses the library. Both files are therefore generated per configuration.
include(CMakePackageConfigHelpers)

set(ZEVUDE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zevude)
if(ZEVUDE_TSAN)
  set(ZEVUDE_CONFIG_LINK_FLAGS "-fsanitize=thread")
elseif(ZEVUDE_SANITIZE)
  list(JOIN ZEVUDE_SAN_FLAGS " " ZEVUDE_SAN_TEXT)
  set(ZEVUDE_CONFIG_LINK_FLAGS "$<$<CONFIG:Debug>:${ZEVUDE_SAN_TEXT}>")
else()
  set(ZEVUDE_CONFIG_LINK_FLAGS "")
endif()

install(EXPORT ZevudeTargets NAMESPACE Zevude:: DESTINATION ${ZEVUDE_PACKAGE_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/ZevudeConfig.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/package/ZevudeConfig.cmake.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/package/$<CONFIG>/ZevudeConfig.cmake
     INPUT ${CMAKE_CURRENT_BINARY_DIR}/package/ZevudeConfig.cmake.in)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/package/ZevudeConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/$<CONFIG>/ZevudeConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/package/ZevudeConfigVersion.cmake
        DESTINATION ${ZEVUDE_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own folder, so the tree can be
# installed under any prefix (cmake --install --prefix).
file(RELATIVE_PATH ZEVUDE_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ZEVUDE_PC_PREFIX "${ZEVUDE_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zevude.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/package/zevude.pc.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/package/$<CONFIG>/zevude.pc
     INPUT ${CMAKE_CURRENT_BINARY_DIR}/package/zevude.pc.in)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/$<CONFIG>/zevude.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
