# How the suite is installed, as a Debian package wants it: manual pages
# compressed with gzip -9n, programs stripped of the sections Debian strips,
# a bash completion for every program, and an uninstall target that takes
# away what `cmake --install` put in place.

find_program(PX_GZIP gzip REQUIRED)

# The directories the suite installs into. The uninstall target removes
# those of them (and their parents) that the install made and left empty.
define_property(GLOBAL PROPERTY PX_INSTALL_DIRS BRIEF_DOCS "install destinations" FULL_DOCS "see px_install.cmake")
function(px_install_dir dir)
  set_property(GLOBAL APPEND PROPERTY PX_INSTALL_DIRS ${dir})
endfunction()

# Installs the manual page PAGE (a path ending in .N) gzip-compressed into
# share/man/manN/, built into build/<preset>/man/.
function(px_man_page page)
  get_filename_component(leaf ${page} NAME)
  string(REGEX REPLACE "^.*\\.([1-9])$" "\\1" section ${leaf})
  set(out ${CMAKE_BINARY_DIR}/man/${leaf}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -DGZIP=${PX_GZIP} -DIN=${page} -DOUT=${out}
                             -P ${PX_SOURCE_ROOT}/cmake/gzip_file.cmake
                     DEPENDS ${page} ${PX_SOURCE_ROOT}/cmake/gzip_file.cmake VERBATIM)
  add_custom_target(man-${leaf} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  px_install_dir(${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# The install rules of the program NAME: the executable into bin/ (on
# `cmake --install --strip` and in the package also without the .comment
# and .note sections, as Debian's dh_strip does), its manual page, and its
# bash completion, made from the options and commands its --help lists
# (see completion.cmake).
function(px_install_program name)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()")
  px_install_dir(${CMAKE_INSTALL_BINDIR})
  set(page ${PX_SOURCE_ROOT}/docs/man/${name}.1)
  if(EXISTS ${page})
    px_man_page(${page})
  else()
    message(WARNING "${name} has no manual page (docs/man/${name}.1)")
  endif()
endfunction()

# After every folder has added its programs: the completion script, the
# install record and the uninstall target.
function(px_install_finish)
  get_property(names GLOBAL PROPERTY PX_PROGRAMS)
  set(data "")
  foreach(name IN LISTS names)
    string(APPEND data "list(APPEND PX_NAMES ${name})\n")
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/bash-completion)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(first px-menu)
  if(NOT px-menu IN_LIST names)
    list(GET names 0 first)
  endif()
  # The script is written once the programs are built: the options and
  # commands a program takes come from its own --help, so they follow its
  # tables.
  file(WRITE ${CMAKE_BINARY_DIR}/completion_programs.cmake "${data}")
  add_custom_command(OUTPUT ${dir}/${first}
                     COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${CMAKE_BINARY_DIR}/completion_programs.cmake
                             -DBIN=${PX_BIN_DIR} -DTEMPLATE=${PX_SOURCE_ROOT}/cmake/completion.bash.in
                             -DOUT=${dir}/${first} -P ${PX_SOURCE_ROOT}/cmake/completion.cmake
                     DEPENDS ${names} ${CMAKE_BINARY_DIR}/completion_programs.cmake
                             ${PX_SOURCE_ROOT}/cmake/completion.bash.in ${PX_SOURCE_ROOT}/cmake/completion.cmake
                     VERBATIM)
  add_custom_target(bash-completion ALL DEPENDS ${dir}/${first})
  # bash-completion loads a completion by the command's name: one script,
  # and a link to it under every other name.
  set(files ${dir}/${first})
  foreach(name IN LISTS names)
    if(NOT name STREQUAL first)
      file(CREATE_LINK ${first} ${dir}/${name} SYMBOLIC)
      list(APPEND files ${dir}/${name})
    endif()
  endforeach()
  set(completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${files} DESTINATION ${completions})
  px_install_dir(${completions})

  get_property(dirs GLOBAL PROPERTY PX_INSTALL_DIRS)
  list(REMOVE_DUPLICATES dirs)
  file(WRITE ${CMAKE_BINARY_DIR}/px_install_dirs.cmake "set(PX_INSTALL_DIRS \"${dirs}\")\n")
  # The last install rule: notes the files installed.
  install(CODE "set(PX_BUILD \"${CMAKE_BINARY_DIR}\")
set(STEP end)
include(\"${PX_SOURCE_ROOT}/cmake/install_record.cmake\")")
  add_custom_target(uninstall
                    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -P ${PX_SOURCE_ROOT}/cmake/uninstall.cmake
                    COMMENT "Removing what cmake --install put in place" VERBATIM)
endfunction()

# The first install rule: notes which of the directories the suite installs
# into do not exist yet, so that uninstall can take away the ones the
# install made (and only those) once they are empty again.
install(CODE "set(PX_BUILD \"${CMAKE_BINARY_DIR}\")
set(STEP start)
include(\"${PX_SOURCE_ROOT}/cmake/install_record.cmake\")")
