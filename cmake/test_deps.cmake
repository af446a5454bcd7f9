# The presets that run the tests install what the tests need on a fresh
# Debian machine, where the user is root and apt-get is there; elsewhere
# they say what to install and the programs are built without the tests.
function(px_install_test_deps)
  set(packages googletest libgtest-dev libvterm-dev)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(PX_APT_GET apt-get)
  string(REPLACE ";" " " list "${packages}")
  if(NOT uid STREQUAL "0" OR NOT PX_APT_GET)
    message(STATUS "The tests need Debian's ${list}: sudo apt-get install ${list}")
    return()
  endif()
  message(STATUS "Installing what the tests need: ${list}")
  set(ENV{DEBIAN_FRONTEND} noninteractive)
  execute_process(COMMAND ${PX_APT_GET} install -y -qq ${packages} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    # A machine whose package lists were never read.
    execute_process(COMMAND ${PX_APT_GET} update -qq OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND ${PX_APT_GET} install -y -qq ${packages} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT rc EQUAL 0)
    message(STATUS "Could not install ${list} (apt-get failed)")
  endif()
endfunction()
