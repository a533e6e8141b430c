# Run by the build after a test executable is linked (cmake -P): lists its
# GoogleTest cases and writes OUTPUT, a CTest script that adds one test per
# suite with at least one enabled case (named below). Each test runs the whole suite in one
# process through RUNNER (run-test-suite.sh), behind EMULATOR when the
# executable has one, in WORKING_DIRECTORY, labelled with the executable's name.
# SLOW names the suites to start first, longest first, separated by commas.
#
# Small suites run in bundles: BUNDLE_SUITES (0: none) is the most suites
# of a bundle and BUNDLE_CASES the most cases, a suite of more cases (or a
# SLOW one) running alone. A bundle's suites, consecutive in the program's
# order, run in one process by a test "<area>.bundle-<n>", the CTest fixture
# of the suites' own tests, which print what the bundle kept for them in
# RESULTS/bundle-<n> and pass or fail as the suite did (run-test-suite.sh).
# Asking CTest for one suite runs its bundle too.
cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND ${EMULATOR} ${EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  TIMEOUT 60
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "listing the cases of ${EXECUTABLE} failed (${rc}):\n${out}\n${err}")
endif()

# The comments of typed and parameterised cases ("# GetParam() = ...") may hold
# any character; they name nothing needed here.
string(REGEX REPLACE "[ ]+#[^\n]*" "" out "${out}")
string(REPLACE ";" "" out "${out}")
string(REPLACE "\n" ";" lines "${out}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$" AND suite)
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      list(FIND suites "${suite}" known)
      if(known EQUAL -1)
        list(APPEND suites "${suite}")
        string(MAKE_C_IDENTIFIER "${suite}" key)
        set(cases_${key} 0)
      endif()
      math(EXPR cases_${key} "${cases_${key}} + 1")
    endif()
  endif()
endforeach()

get_filename_component(program "${EXECUTABLE}" NAME)
# Tests are named "<area>.<suite>", the area being the program's name without
# "_tests" ("fbx.Scene"): two programs may hold suites of the same name, and
# CTest gives a test's properties to every test of its name.
string(REGEX REPLACE "_tests$" "" area "${program}")
set(command "")
foreach(part IN LISTS EMULATOR)
  string(APPEND command " [==[${part}]==]")
endforeach()
string(APPEND command " [==[${EXECUTABLE}]==]")

string(REPLACE "," ";" SLOW "${SLOW}")
list(LENGTH SLOW slow_count)
if(NOT BUNDLE_SUITES)
  set(BUNDLE_SUITES 0)
endif()
set(script "# Written by DiscoverTestSuites.cmake for ${program}.\n")
set(properties "WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] LABELS [==[${program}]==]")

# The bundle being gathered: its suites and their cases.
set(bundle "")
set(bundle_cases 0)
set(bundle_count 0)
# Adds the bundle gathered so far: its own test, and each suite's.
macro(add_bundle)
  list(LENGTH bundle bundled)
  if(bundled GREATER 0)
    math(EXPR bundle_count "${bundle_count} + 1")
    set(setup "${area}.bundle-${bundle_count}")
    set(fixture "${program}.bundle-${bundle_count}")
    set(results "${RESULTS}/bundle-${bundle_count}")
    string(REPLACE ";" "," joined "${bundle}")
    string(APPEND script
      "add_test([==[${setup}]==] bash [==[${RUNNER}]==] --bundle [==[${results}]==] [==[${joined}]==]${command})\n"
      "set_tests_properties([==[${setup}]==] PROPERTIES ${properties} COST ${bundle_cases}"
      " FIXTURES_SETUP [==[${fixture}]==])\n")
    foreach(member IN LISTS bundle)
      string(APPEND script
        "add_test([==[${area}.${member}]==] bash [==[${RUNNER}]==] --result [==[${results}]==]"
        " [==[${member}]==] [==[${EXECUTABLE}]==])\n"
        "set_tests_properties([==[${area}.${member}]==] PROPERTIES ${properties}"
        " FIXTURES_REQUIRED [==[${fixture}]==])\n")
    endforeach()
  endif()
  set(bundle "")
  set(bundle_cases 0)
endmacro()

# A suite's number of cases is its cost until CTest has timed it: a run in
# parallel starts the larger suites first, so that no long one is left alone
# at the end. The SLOW suites cost more than any number of cases, the first
# named most.
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  set(name "${area}.${suite}")
  list(FIND SLOW "${suite}" slow)
  if(slow EQUAL -1 AND BUNDLE_SUITES GREATER 0 AND NOT cases_${key} GREATER BUNDLE_CASES)
    math(EXPR sum "${bundle_cases} + ${cases_${key}}")
    list(LENGTH bundle bundled)
    if(sum GREATER BUNDLE_CASES OR NOT bundled LESS BUNDLE_SUITES)
      add_bundle()
    endif()
    list(APPEND bundle "${suite}")
    math(EXPR bundle_cases "${bundle_cases} + ${cases_${key}}")
    continue()
  endif()
  if(slow GREATER -1)
    math(EXPR cases_${key} "${cases_${key}} + (${slow_count} - ${slow}) * 100000")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] bash [==[${RUNNER}]==] [==[${suite}]==]${command})\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ${properties} COST ${cases_${key}})\n")
endforeach()
add_bundle()
file(WRITE "${OUTPUT}" "${script}")
