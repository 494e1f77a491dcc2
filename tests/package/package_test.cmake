# Installs the build to a scratch prefix, then uses the installed package as another
# project would: find_package(kem) with the shared and the static library, pkg-config with
# the shared library, and the installed kem tool with its own climate files.
#
# cmake -DKEM_BUILD_DIR=... -DKEM_SOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DGENERATOR=...
#       -P package_test.cmake
cmake_minimum_required(VERSION 3.25)

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_contains what text expected)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: expected \"${expected}\" in:\n${text}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(deck ${KEM_SOURCE_DIR}/tests/reference-cases/small_site/KEM.INP)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

run_step("install" ${CMAKE_COMMAND} --install ${KEM_BUILD_DIR} --prefix ${prefix})
foreach(f bin/kem include/kem/kem.h lib/libkem.a lib/cmake/kem/kemConfig.cmake
    lib/cmake/kem/kemConfigVersion.cmake lib/pkgconfig/kem.pc share/kem/climate/INFIL.HS
    share/kem/climate/INFIL.HN share/kem/climate/INFIL.AS share/kem/climate/INFIL.AN)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# find_package(kem): both libraries.
run_step("consumer configure" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/consumer
  -B ${WORK_DIR}/consumer-build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
  -DCMAKE_PREFIX_PATH=${prefix})
run_step("consumer build" ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-build)
foreach(kind shared static)
  set(run ${WORK_DIR}/run-${kind})
  file(MAKE_DIRECTORY ${run})
  file(COPY ${deck} DESTINATION ${run})
  run_step("consumer_${kind}" ${WORK_DIR}/consumer-build/consumer_${kind} ${run})
  expect_contains("consumer_${kind}" "${step_output}" "consumer: 20 years, 3 nuclides, 5.6974E+00")
endforeach()

# pkg-config: the flags of kem.pc build and link the same program.
run_step("pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
  pkg-config --cflags --libs kem)
string(STRIP "${step_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
expect_contains("pkg-config" "${pc_flags}" "-I${prefix}/lib/pkgconfig/../../include")
run_step("pkg-config build" ${CXX} -std=c++17 ${CMAKE_CURRENT_LIST_DIR}/consumer/consumer.cpp
  -o ${WORK_DIR}/consumer_pc ${pc_flags} -Wl,-rpath,${prefix}/lib)
set(run ${WORK_DIR}/run-pc)
file(MAKE_DIRECTORY ${run})
file(COPY ${deck} DESTINATION ${run})
run_step("consumer_pc" ${WORK_DIR}/consumer_pc ${run})
expect_contains("consumer_pc" "${step_output}" "consumer: 20 years, 3 nuclides, 5.6974E+00")

# The in-memory API: the example that opens docs/api.md, as written, with the flags of
# kem.pc; and examples/api/ with find_package(kem), run on the small site.
foreach(h deck.h diagnostic.h export.h outcome.h results.h run.h run_record.h version.h)
  if(NOT EXISTS ${prefix}/include/kem/${h})
    message(FATAL_ERROR "not installed: include/kem/${h}")
  endif()
endforeach()
file(READ ${KEM_SOURCE_DIR}/docs/api.md api_doc)
string(FIND "${api_doc}" "```cpp\n" code_start)
if(code_start EQUAL -1)
  message(FATAL_ERROR "docs/api.md does not open with a C++ example")
endif()
math(EXPR code_start "${code_start} + 7")
string(SUBSTRING "${api_doc}" ${code_start} -1 api_code)
string(FIND "${api_code}" "```" code_end)
string(SUBSTRING "${api_code}" 0 ${code_end} api_code)
file(WRITE ${WORK_DIR}/api_doc_example.cpp "${api_code}")
run_step("docs/api.md example build" ${CXX} -std=c++17 ${WORK_DIR}/api_doc_example.cpp
  -o ${WORK_DIR}/api_doc_example ${pc_flags} -Wl,-rpath,${prefix}/lib)
run_step("docs/api.md example" ${WORK_DIR}/api_doc_example ${deck})
expect_contains("docs/api.md example" "${step_output}" "completed ")
run_step("examples/api configure" ${CMAKE_COMMAND} -S ${KEM_SOURCE_DIR}/examples/api
  -B ${WORK_DIR}/api-example-build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
  -DCMAKE_PREFIX_PATH=${prefix})
run_step("examples/api build" ${CMAKE_COMMAND} --build ${WORK_DIR}/api-example-build)
run_step("examples/api" ${WORK_DIR}/api-example-build/remedial_options ${deck})
expect_contains("examples/api" "${step_output}" "top layer 0.50 m: grand total 5.6974E+00")
expect_contains("examples/api" "${step_output}" "top layer 1.50 m: grand total")

# The installed tool finds the installed climate files: a deck on the humid south's
# climate (option 1, infiltration model) in a directory without the file.
set(run ${WORK_DIR}/run-tool)
file(MAKE_DIRECTORY ${run})
file(STRINGS ${deck} lines)
list(GET lines 1 card2)
list(GET lines 21 card22)
string(SUBSTRING "${card2}" 0 55 card2_head)
string(SUBSTRING "${card22}" 0 10 card22_head)
string(SUBSTRING "${card22}" 20 -1 card22_tail)
list(REMOVE_AT lines 1 21)
list(INSERT lines 1 "${card2_head}    1")
list(INSERT lines 21 "${card22_head}        0.${card22_tail}")
list(JOIN lines "\n" text)
file(WRITE ${run}/KEM.INP "${text}\n")
run_step("installed kem check" ${prefix}/bin/kem check ${run})
expect_contains("installed kem check" "${step_output}" "${prefix}/share/kem/climate/INFIL.HS")
run_step("installed kem run" ${prefix}/bin/kem run ${run})
expect_contains("installed kem run" "${step_output}" "copied the regional climate file INFIL.HS")
file(SHA256 ${run}/INFIL.HS copied)
file(SHA256 ${KEM_SOURCE_DIR}/data/climate/INFIL.HS shipped)
if(NOT copied STREQUAL shipped)
  message(FATAL_ERROR "the copied INFIL.HS differs from the shipped one")
endif()

# The installed library finds the installed climate files beside itself: the same deck run
# in memory from a directory without INFIL.HS, by the program of examples/api/.
set(api_run ${WORK_DIR}/run-api-climate)
file(MAKE_DIRECTORY ${api_run})
file(WRITE ${api_run}/KEM.INP "${text}\n")
run_step("examples/api on the infiltration model" ${WORK_DIR}/api-example-build/remedial_options
  ${api_run}/KEM.INP)
expect_contains("examples/api on the infiltration model" "${step_output}" "m: grand total")
if(EXISTS ${api_run}/INFIL.HS OR EXISTS ${api_run}/KEM.OUT)
  message(FATAL_ERROR "the run in memory wrote into ${api_run}")
endif()

# The Python package, when built: imported from the install prefix alone, from another
# directory, it runs the deck on the infiltration model with its own climate files.
if(PYTHON)
  file(GLOB package_init ${prefix}/lib/python*/*-packages/kem/__init__.py)
  if(NOT package_init)
    message(FATAL_ERROR "the Python package was built but not installed under ${prefix}/lib")
  endif()
  get_filename_component(package_dir ${package_init} DIRECTORY)
  get_filename_component(packages_dir ${package_dir} DIRECTORY)
  foreach(f __init__.pyi py.typed data/climate/INFIL.HS)
    if(NOT EXISTS ${package_dir}/${f})
      message(FATAL_ERROR "not installed in the Python package: ${f}")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${WORK_DIR}/python-run)
  file(COPY ${run}/KEM.INP DESTINATION ${WORK_DIR}/python-run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${packages_dir} ${PYTHON} -c
      "import kem; r = kem.run(kem.Deck.read('KEM.INP')); print(kem.__file__, r.run_record['climate_file'], r.grand_total_health_effects)"
    WORKING_DIRECTORY ${WORK_DIR}/python-run RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed Python package failed (${rc}):\n${out}\n${err}")
  endif()
  expect_contains("installed Python package" "${out}" "${package_dir}/__init__.py INFIL.HS")
endif()
message(STATUS "package test: install, find_package (shared, static), pkg-config, the installed tool and the Python package pass")
