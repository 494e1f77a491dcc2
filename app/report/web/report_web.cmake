# The charting library of the run report: installed from package-lock.json by `npm ci`
# in the build directory and compiled into kem_app. The browser driver of the report's
# test (playwright-core) comes with it; KEM_REPORT_WEB_DIR tells the tests where.
set(_web_src ${CMAKE_CURRENT_SOURCE_DIR}/report/web)
set(_web_build ${CMAKE_CURRENT_BINARY_DIR}/report-web)
set(_web_stamp ${_web_build}/npm-ci.stamp)
set(_web_js ${_web_build}/node_modules/chart.js/dist/chart.umd.js)
set(_web_cpp ${CMAKE_CURRENT_BINARY_DIR}/chart_library.cpp)
file(MAKE_DIRECTORY ${_web_build})
find_program(KEM_NPM npm)
if(KEM_NPM)
  add_custom_command(OUTPUT ${_web_stamp}
    COMMAND ${CMAKE_COMMAND} -DNPM=${KEM_NPM} -DWEB_DIR=${_web_src} -DWORK_DIR=${_web_build}
      -DSTAMP=${_web_stamp} -P ${_web_src}/npm_ci.cmake
    DEPENDS ${_web_src}/package.json ${_web_src}/package-lock.json ${_web_src}/npm_ci.cmake
    COMMENT "npm ci: charting library of the run report")
else()
  message(WARNING "npm not found: the run report is built without its charts")
  add_custom_command(OUTPUT ${_web_stamp} COMMAND ${CMAKE_COMMAND} -E touch ${_web_stamp})
endif()
add_custom_command(OUTPUT ${_web_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${_web_js} -DOUTPUT=${_web_cpp} -P ${_web_src}/embed_js.cmake
  DEPENDS ${_web_stamp} ${_web_src}/embed_js.cmake
  COMMENT "Embedding the charting library of the run report")
target_sources(kem_app PRIVATE ${_web_cpp})
target_compile_definitions(kem_app PUBLIC KEM_REPORT_WEB_DIR="${_web_build}")
