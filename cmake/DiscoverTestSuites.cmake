# Run by the build after a test executable is linked (cmake -P): lists its
# GoogleTest cases and writes OUTPUT, a CTest script that adds one test per
# suite with at least one enabled case (named below). Each test runs the whole suite in one
# process through RUNNER (run-test-suite.sh), behind EMULATOR when the
# executable has one, in WORKING_DIRECTORY, labelled with the executable's name.
# SLOW names the suites to start first, longest first, separated by commas.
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
set(script "# Written by DiscoverTestSuites.cmake for ${program}.\n")
# A suite's number of cases is its cost until CTest has timed it: a run in
# parallel starts the larger suites first, so that no long one is left alone
# at the end. The SLOW suites cost more than any number of cases, the first
# named most.
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  set(name "${area}.${suite}")
  list(FIND SLOW "${suite}" slow)
  if(slow GREATER -1)
    math(EXPR cases_${key} "${cases_${key}} + (${slow_count} - ${slow}) * 100000")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] bash [==[${RUNNER}]==] [==[${suite}]==]${command})\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " LABELS [==[${program}]==] COST ${cases_${key}})\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
