# Runs tw_park_run twice and compares the two lines it prints: SAME=1 wants them equal, SAME=0 different.
#   cmake -DTOOL=... -DGAME_DIR=... -DFIRST="--days 2" -DSECOND="--days 2 --reload-at 1" -DSAME=1 -P park_run_check.cmake
function(park_run out)
  execute_process(COMMAND ${TOOL} --game ${GAME_DIR} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE line
                  ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT line MATCHES "^days [0-9]+ seed [0-9]+ digest [0-9a-f]+$")
    message(FATAL_ERROR "tw_park_run ${ARGN} ended with ${rc}: ${line} ${err}")
  endif()
  string(REGEX REPLACE ".* digest " "" digest "${line}")
  set(${out} "${digest}" PARENT_SCOPE)
endfunction()

separate_arguments(first_args UNIX_COMMAND "${FIRST}")
separate_arguments(second_args UNIX_COMMAND "${SECOND}")
park_run(first ${first_args})
park_run(second ${second_args})
message(STATUS "${FIRST}: ${first}; ${SECOND}: ${second}")
if(SAME AND NOT first STREQUAL second)
  message(FATAL_ERROR "the runs should print the same digest")
elseif(NOT SAME AND first STREQUAL second)
  message(FATAL_ERROR "the runs should print different digests")
endif()
