# The installed tree as a user gets it: installed into a stage directory
# inside the build tree, then the programs run from there. The list of
# programs is complete only here, after every folder has added its own.
get_property(px_programs GLOBAL PROPERTY PX_PROGRAMS)
set(px_stage ${CMAKE_BINARY_DIR}/install-stage)
add_test(NAME install_into_stage
         COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSTAGE=${px_stage}
                 -P ${PX_SOURCE_ROOT}/cmake/install_stage.cmake)
set_tests_properties(install_into_stage PROPERTIES FIXTURES_SETUP px_installed)
string(REPLACE ";" "," px_program_list "${px_programs}")
set_property(TARGET installed_tests APPEND PROPERTY COMPILE_DEFINITIONS
             PX_STAGE="${px_stage}" PX_PROGRAMS="${px_program_list}" PX_VERSION="${PROJECT_VERSION}"
             PX_HOMEPAGE="${PX_HOMEPAGE}")
add_dependencies(installed_tests ${px_programs})

# Every manual page renders without a warning.
find_program(PX_GROFF groff)
if(PX_GROFF)
  file(GLOB px_pages ${PX_SOURCE_ROOT}/docs/man/*.[1-9])
  foreach(page ${px_pages})
    get_filename_component(leaf ${page} NAME)
    add_test(NAME man_page_lint.${leaf} COMMAND ${PX_GROFF} -ww -z -man ${page})
    # groff reports warnings but still succeeds: any word from it is a fault.
    set_tests_properties(man_page_lint.${leaf} PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  endforeach()
else()
  message(STATUS "groff not found: the manual page checks are off (Debian: groff-base)")
endif()

# The installed bash completion loads and completes px-dos's commands and
# every program's options.
find_program(PX_BASH bash)
if(PX_BASH)
  add_test(NAME installed_bash_completion
           COMMAND ${PX_BASH} ${PX_SOURCE_ROOT}/tests/e2e/completion_test.sh ${px_stage})
  set_tests_properties(installed_bash_completion PROPERTIES FIXTURES_REQUIRED px_installed)
endif()

# The uninstall target takes away what cmake --install put in place, and
# nothing else.
add_test(NAME uninstall_leaves_the_prefix_as_it_was
         COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/uninstall-test
                 -P ${PX_SOURCE_ROOT}/cmake/uninstall_test.cmake)

# Every manual page as man shows it on a terminal of 80 columns, without a
# warning either.
find_program(PX_MAN man)
if(PX_MAN AND PX_GROFF)
  foreach(page ${px_pages})
    get_filename_component(leaf ${page} NAME)
    add_test(NAME man_page_render.${leaf}
             COMMAND sh -c "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \"$0\" --warnings -E UTF-8 -l -Tutf8 -Z \"$1\" 2>&1 >/dev/null"
                     ${PX_MAN} ${page})
    set_tests_properties(man_page_render.${leaf} PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  endforeach()
endif()
