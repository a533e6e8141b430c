# Compiles every public toolkit header on its own, then the umbrella header,
# each with only the toolkit folder on the include path. Fails naming the first
# header that does not compile that way.
file(GLOB_RECURSE headers RELATIVE ${TOOLKIT_DIR} ${TOOLKIT_DIR}/*.h)
list(SORT headers)
set(count 0)
foreach(h IN LISTS headers)
  if(h MATCHES "(^|/)internal/")
    continue()
  endif()
  execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -x c++ -I ${TOOLKIT_DIR} ${TOOLKIT_DIR}/${h}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${h} does not compile on its own with only the toolkit include root:\n${err}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
message(STATUS "${count} public headers compile on their own")
