# Compiles the umbrella header with only the toolkit folder on the include
# path, as a program outside the tree would. (Each public header on its own is
# compiled by the build's toolkit_header_probes target.)
execute_process(
  COMMAND ${CXX} -std=c++17 -fsyntax-only -x c++ -I ${TOOLKIT_DIR} ${TOOLKIT_DIR}/toolkit.h
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "toolkit.h does not compile with only the toolkit include root:\n${err}")
endif()
message(STATUS "toolkit.h compiles with only the toolkit include root")
