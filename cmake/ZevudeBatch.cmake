# Batched compilation (unity builds) of the sanitized trees.
#
# Under the sanitizers most of a source's compile time goes to generating the
# same standard-library (and, in the tests, GoogleTest) templates every source
# uses, which a batch of sources compiled as one translation unit generates
# once: two batches of eight test sources take about one and a half times as
# long as one batch of sixteen. The test programs compile in batches of up
# to thirty-two, the toolkit in the sanitized trees in batches of up to
# sixteen (its private helpers of one name in different sources would clash
# in bigger ones); the optimised builds compile each toolkit source alone, so
# that their code (and the benchmark's figures) does not depend on how
# sources fall into batches.
# ZEVUDE_BATCH=OFF compiles every source alone.
#
# A batch hides what a file leaves out (an include, a using declaration) when
# a file before it in the batch has it, and so does the tests' precompiled
# GoogleTest header. So each batched source is also compiled on its own,
# syntax only, by cmake/check-sources-alone.sh: the test
# TestSources.CompileAlone checks the sources a change touches, the target
# test_sources_alone checks them all. The script reads, per target, the list
# of its sources and its compile line (its include paths, definitions, options
# and standard, without the precompiled header), which the build tree keeps in
# ZEVUDE_ALONE_DIR.
option(ZEVUDE_BATCH "Compile the sanitized trees' sources in batches (unity builds)" ON)
set(ZEVUDE_ALONE_DIR ${PROJECT_BINARY_DIR}/alone/$<CONFIG>)

# zevude_batch_sources(<target> <size>): <target>'s sources in batches of at
# most <size>, as few batches as that allows and of even sizes (58 sources
# with at most 32 give two batches of 29, not 32 and 26: a small last batch
# costs nearly what a full one does), each source also listed for the check
# that it compiles alone. Does nothing when ZEVUDE_BATCH is off.
function(zevude_batch_sources target size)
  if(NOT ZEVUDE_BATCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "^\\$<")
  list(LENGTH sources count)
  if(count GREATER 0)
    math(EXPR batches "(${count} + ${size} - 1) / ${size}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
  # The compiler's own folders stay out of the include paths, as on its
  # compile lines: named again with -I, they would break the standard
  # library's #include_next.
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(implicit "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" dir "${dir}")
    list(APPEND implicit "${dir}")
  endforeach()
  if(implicit)
    list(JOIN implicit "|" implicit)
    set(includes "$<FILTER:${includes},EXCLUDE,^(${implicit})/?$>")
  endif()
  set(includes "$<REMOVE_DUPLICATES:${includes}>")
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(options "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
  # One argument a line.
  file(GENERATE OUTPUT ${ZEVUDE_ALONE_DIR}/${target}.args CONTENT
"${CMAKE_CXX_COMPILER}
$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},\n-D>\n>\
$<$<BOOL:${includes}>:-I$<JOIN:${includes},\n-I>\n>\
-std=c++$<TARGET_PROPERTY:${target},CXX_STANDARD>
$<JOIN:${options},\n>
")
  list(JOIN sources "\n" sources)
  file(GENERATE OUTPUT ${ZEVUDE_ALONE_DIR}/${target}.sources CONTENT "${sources}\n")
endfunction()
