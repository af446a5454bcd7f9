# The uninstall target after `cmake --install` of the build BUILD under
# WORK: into a fresh prefix it leaves the prefix empty, and into a prefix
# that already held a directory and a file of the user's it leaves exactly
# those.
set(ENV{PX_INSTALL_RECORD} ${WORK}/record)

function(install_then_uninstall prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                  OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${prefix}/bin/px-menu)
    message(FATAL_ERROR "cmake --install into ${prefix} failed: ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target uninstall
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the uninstall target failed: ${rc}\n${out}")
  endif()
endfunction()

function(expect_left prefix)
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${prefix} "${prefix}/*")
  list(SORT left)
  if(NOT left STREQUAL "${ARGN}")
    message(FATAL_ERROR "after uninstall ${prefix} holds '${left}', not '${ARGN}'")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/fresh)
install_then_uninstall(${WORK}/fresh)
expect_left(${WORK}/fresh)

file(MAKE_DIRECTORY ${WORK}/used/share/man)
file(WRITE ${WORK}/used/share/notes.txt "the user's\n")
install_then_uninstall(${WORK}/used)
expect_left(${WORK}/used share share/man share/notes.txt)

# A second uninstall finds nothing installed, says so and succeeds.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target uninstall
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Nothing is installed" OR out MATCHES "CMake Error")
  message(FATAL_ERROR "a second uninstall: status ${rc}\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
