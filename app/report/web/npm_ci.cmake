# Installs the packages of package-lock.json into WORK_DIR with `npm ci`. A failure (no
# registry and no cache) is a warning, not an error: the tool is then built without the
# charting library and its run report shows the tables only.
file(COPY ${WEB_DIR}/package.json ${WEB_DIR}/package-lock.json DESTINATION ${WORK_DIR})
execute_process(
  COMMAND ${NPM} ci --prefer-offline --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(WARNING "npm ci failed (${_status}): the run report is built without its charts")
  file(REMOVE_RECURSE ${WORK_DIR}/node_modules)
endif()
file(TOUCH ${STAMP})
