# Compiles the umbrella header with only the toolkit folder on the include
# path, as a program outside the tree would. (Each public header on its own is
# compiled by cmake/check-sources-alone.sh, through the test
# TestSources.CompileAlone and the target test_sources_alone.)
#
# With STRICT, a source file of a user's program that includes the umbrella
# header is compiled under the warnings a careful user turns on (-Wall -Wextra
# -Wpedantic), and any warning fails the check.
if(STRICT)
  set(source ${WORK_DIR}/strict_user.cpp)
  file(WRITE ${source} "#include \"toolkit.h\"\n\nint main() { return 0; }\n")
  execute_process(
    COMMAND ${CXX} -std=c++17 -Wall -Wextra -Wpedantic -fsyntax-only -I ${TOOLKIT_DIR} ${source}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "including toolkit.h under -Wall -Wextra -Wpedantic is not clean:\n${out}${err}")
  endif()
  message(STATUS "toolkit.h compiles with no warning under -Wall -Wextra -Wpedantic")
  return()
endif()
execute_process(
  COMMAND ${CXX} -std=c++17 -fsyntax-only -x c++ -I ${TOOLKIT_DIR} ${TOOLKIT_DIR}/toolkit.h
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "toolkit.h does not compile with only the toolkit include root:\n${err}")
endif()
message(STATUS "toolkit.h compiles with only the toolkit include root")
