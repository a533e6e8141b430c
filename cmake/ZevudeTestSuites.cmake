# zevude_add_test_suites(<target> [WORKING_DIRECTORY <dir>] [SLOW <suite>...])
#
# Registers the GoogleTest executable <target> with CTest as one test per test
# suite, named "<area>.<suite>" (<target> without "_tests", then the suite:
# "fbx.Scene"): after each link the build lists the cases
# (DiscoverTestSuites.cmake), and CTest runs each suite in one process
# (run-test-suite.sh), which names every failing case in its output. The
# target's CROSSCOMPILING_EMULATOR, when set, runs in front of it. The SLOW
# suites (those that run other programs, for example), named longest first,
# start before the others in a parallel run even before CTest has timed them,
# so that a fresh tree's run does not end on one of them alone.
#
# The other suites of at most ZEVUDE_BUNDLE_CASES cases run in bundles of up
# to ZEVUDE_BUNDLE_SUITES suites and ZEVUDE_BUNDLE_CASES cases, one process a
# bundle (DiscoverTestSuites.cmake): a sanitized test program's start and its
# leak check at the exit take a good part of a second, more than most small
# suites. Each suite keeps its own CTest test and outcome. ZEVUDE_TEST_BUNDLES=OFF
# runs every suite in a process of its own.
set(ZEVUDE_SUITE_DISCOVERY ${CMAKE_CURRENT_LIST_DIR}/DiscoverTestSuites.cmake)
set(ZEVUDE_SUITE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-test-suite.sh)
option(ZEVUDE_TEST_BUNDLES "Run the small GoogleTest suites of a program in bundles, one process each" ON)
set(ZEVUDE_BUNDLE_SUITES 12 CACHE STRING "The most suites a bundle of small suites holds")
set(ZEVUDE_BUNDLE_CASES 40 CACHE STRING "The most cases a bundle of small suites holds")

function(zevude_add_test_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SLOW" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  if(multi_config)
    set(output "${base}-$<CONFIG>.cmake")
    set(included "${base}-\${CTEST_CONFIGURATION_TYPE}.cmake")
  else()
    set(output "${base}.cmake")
    set(included "${base}.cmake")
  endif()
  # The slow suites as one argument.
  string(REPLACE ";" "," slow "${ARG_SLOW}")
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  set(bundle_suites 0)
  if(ZEVUDE_TEST_BUNDLES)
    set(bundle_suites ${ZEVUDE_BUNDLE_SUITES})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D "EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "EMULATOR=${emulator}"
            -D "WORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}"
            -D "RUNNER=${ZEVUDE_SUITE_RUNNER}"
            -D "OUTPUT=${output}"
            -D "SLOW=${slow}"
            -D "BUNDLE_SUITES=${bundle_suites}"
            -D "BUNDLE_CASES=${ZEVUDE_BUNDLE_CASES}"
            -D "RESULTS=${CMAKE_CURRENT_BINARY_DIR}/${target}_bundles"
            -P ${ZEVUDE_SUITE_DISCOVERY}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${included}\")\n"
    "  include(\"${included}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
