# Installs BUILD_DIR (configuration CONFIG) into WORK_DIR/prefix, checks what
# landed there, and builds and runs the consumer program against it: through
# find_package(Zevude) (a CMake project, generator GENERATOR) and through
# pkg-config (CXX on the command line). Then the examples of EXAMPLES_DIR:
# scene_walk built by their CMake project, build_scene through pkg-config
# with -Wall -Wextra -Wpedantic -Werror; build_scene writes its files and
# reads each back, and scene_walk reads FIXTURE and each of them and writes
# each in another format.
# Fails at the first fault.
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

# The examples.
run("configuring the examples" ${CMAKE_COMMAND} -S ${EXAMPLES_DIR} -B ${WORK_DIR}/examples-build
    -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${prefix})
run("building scene_walk" ${CMAKE_COMMAND} --build ${WORK_DIR}/examples-build --config ${CONFIG}
    --target scene_walk)
file(GLOB_RECURSE scene_walk ${WORK_DIR}/examples-build/scene_walk ${WORK_DIR}/examples-build/*/scene_walk)
list(GET scene_walk 0 scene_walk)
run("building build_scene with pkg-config" ${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror
    ${EXAMPLES_DIR}/build_scene.cpp ${flags} -o ${WORK_DIR}/build_scene)

# expect(<what> <output> <text>...): each text stands in the output.
function(expect what output)
  foreach(text IN LISTS ARGN)
    string(FIND "${output}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: \"${text}\" is not in its output:\n${output}")
    endif()
  endforeach()
endfunction()

set(files ${WORK_DIR}/files)
file(MAKE_DIRECTORY ${files})
run("build_scene" ${WORK_DIR}/build_scene ${files})
expect("build_scene" "${run_output}" "written ${files}/cube_fbx6.fbx"
       "written ${files}/cube_fbx5.fbx" "written ${files}/cube.dae")
# build_scene reads each file back: the cube comes back whole, with its two
# materials and texture by polygon, its normals and UVs, and its turn.
foreach(file cube_fbx6.fbx cube_fbx5.fbx cube.dae)
  expect("build_scene" "${run_output}"
         "read back ${files}/${file}: polygons 6, materials 2, textures 1, normals 24, UVs 4"
         "read back ${files}/${file}: 4 polygons in paint, the top in lid"
         "read back ${files}/${file}: take Spin turns the cube 180 degrees at 1 s")
endforeach()
message(STATUS "build_scene: ${run_output}")

run("scene_walk on the fixture" ${scene_walk} ${FIXTURE} ${files}/fixture.fbx)
expect("scene_walk on the fixture" "${run_output}" "RootNode: no attribute" "cube: mesh"
       "12 polygons, 24 points" "material two" "texture top.bmp" "cam: camera"
       "field of view 60 degrees (Horizontal)" "omni: light" "Spot Light, intensity 100"
       "take default take: 0 s to 2 s" "written to ${files}/fixture.fbx")
message(STATUS "scene_walk on the fixture: ${run_output}")
foreach(file cube_fbx6.fbx cube_fbx5.fbx cube.dae)
  run("scene_walk on ${file}" ${scene_walk} ${files}/${file} ${files}/${file}.obj)
  expect("scene_walk on ${file}" "${run_output}" "cube: mesh" "6 polygons, 8 points"
         "material paint" "material lid" "texture wood" "eye: camera"
         "field of view 45 degrees (Vertical)"
         "lamp: light" "Point Light, intensity 100" "s to 2 s"
         "1 camera not written: OBJ holds no cameras" "written to ${files}/${file}.obj")
  if(NOT EXISTS ${files}/${file}.obj)
    message(FATAL_ERROR "scene_walk wrote no ${files}/${file}.obj")
  endif()
  # The texture image build_scene wrote is found: no warning about it.
  if(run_output MATCHES "Unable to locate")
    message(FATAL_ERROR "scene_walk on ${file} did not find the texture image:\n${run_output}")
  endif()
endforeach()
