# Writes OUT, the bash completion of the programs in PROGRAMS (their names
# and the "--" options each answers), from TEMPLATE. A program's commands
# are the words its --help (run from BIN) lists before "Options:" on lines
# indented by two blanks, as px-dos lists its command table.
include(${PROGRAMS})
set(cases "")
foreach(name IN LISTS PX_NAMES)
  execute_process(COMMAND ${BIN}/${name} --help INPUT_FILE /dev/null OUTPUT_VARIABLE help
                  RESULT_VARIABLE rc TIMEOUT 30)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} --help: ${rc}")
  endif()
  string(FIND "${help}" "\nOptions:" end)
  if(end GREATER -1)
    string(SUBSTRING "${help}" 0 ${end} help)
  endif()
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" found "${help}")
  set(commands "")
  foreach(f IN LISTS found)
    string(STRIP "${f}" f)
    list(APPEND commands ${f})
  endforeach()
  list(JOIN commands " " commands)
  string(APPEND cases "    ${name}) commands='${commands}' options='${PX_OPTIONS_${name}}' ;;\n")
endforeach()
list(JOIN PX_NAMES " " PX_COMPLETION_NAMES)
set(PX_COMPLETION_CASES "${cases}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
