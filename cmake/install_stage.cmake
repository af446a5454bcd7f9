# Installs the build tree BUILD into a fresh STAGE directory. What the
# install records for the uninstall target goes beside the stage, so the
# user's own install from this build stays recorded.
file(REMOVE_RECURSE ${STAGE} ${STAGE}-record)
set(ENV{PX_INSTALL_RECORD} ${STAGE}-record)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${STAGE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
