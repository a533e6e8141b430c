# Installs BUILD_DIR (configuration CONFIG) into WORK_DIR/prefix, checks what
# landed there, and builds and runs the consumer program against it: through
# find_package(Zevude) (a CMake project, generator GENERATOR) and through
# pkg-config (CXX on the command line). Fails at the first fault.
cmake_minimum_required(VERSION 3.20)
set(prefix ${WORK_DIR}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --config ${CONFIG} --prefix ${prefix})

# The library, the public headers with their include root, the converter, the
# package files; no private header.
foreach(file lib/libzevude.a include/zevude/toolkit.h include/zevude/core/base/kstring.h
             include/zevude/io/plugins/kfbximporter.h include/zevude/obj/kfbxwriterobj.h
             lib/cmake/Zevude/ZevudeConfig.cmake lib/cmake/Zevude/ZevudeConfigVersion.cmake
             lib/cmake/Zevude/ZevudeTargets.cmake lib/pkgconfig/zevude.pc bin/zevude-convert)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installation lacks ${file}")
  endif()
endforeach()
file(GLOB_RECURSE private RELATIVE ${prefix} ${prefix}/include/*/internal/*)
if(private)
  message(FATAL_ERROR "private headers were installed: ${private}")
endif()
run("the installed converter" ${prefix}/bin/zevude-convert --help)

# A CMake project.
run("configuring the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/cmake-build
    -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${prefix})
run("building the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build --config ${CONFIG})
file(GLOB_RECURSE consumer ${WORK_DIR}/cmake-build/consumer ${WORK_DIR}/cmake-build/*/consumer)
list(GET consumer 0 consumer)
run("the consumer built with CMake" ${consumer} ${WORK_DIR}/cmake-cube.obj)
message(STATUS "CMake consumer: ${run_output}")

# pkg-config.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run("pkg-config" pkg-config --cflags --libs zevude)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("building the consumer with pkg-config" ${CXX} -std=c++17 ${CONSUMER_DIR}/main.cpp ${flags}
    -o ${WORK_DIR}/pc-consumer)
run("the consumer built with pkg-config" ${WORK_DIR}/pc-consumer ${WORK_DIR}/pc-cube.obj)
message(STATUS "pkg-config consumer: ${run_output}")
