# Writes OUT, the file IN compressed as Debian wants manual pages and
# changelogs: at the highest level, without a name or time stamp inside.
# Make's generator, unlike Ninja's, leaves an output's folder to the rule.
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${GZIP} -9n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip ${IN}: ${rc}")
endif()
