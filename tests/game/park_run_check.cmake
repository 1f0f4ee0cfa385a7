# Runs tw_park_run twice and compares what the two runs print: SAME=1 wants the same lines (the digest and any
# report), SAME=0 different digests. With WORK_DIR the runs use a fresh copy of the game folder, so that the
# first run starts in a folder the game never started in and the second in one it did.
#   cmake -DTOOL=... -DGAME_DIR=... [-DWORK_DIR=...] -DFIRST="--days 2" -DSECOND="--days 2 --reload-at 1"
#         -DSAME=1 -P park_run_check.cmake
function(park_run out)
  execute_process(COMMAND ${TOOL} --game ${run_dir} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE lines
                  ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The game's own start-up notes come first.
  string(REGEX REPLACE "Tidewild:[^\n]*\n" "" lines "${lines}")
  if(NOT rc EQUAL 0 OR NOT lines MATCHES "^days [0-9]+ seed [0-9]+ digest [0-9a-f]+")
    message(FATAL_ERROR "tw_park_run ${ARGN} ended with ${rc}: ${lines} ${err}")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

set(run_dir ${GAME_DIR})
if(WORK_DIR)
  file(REMOVE_RECURSE ${WORK_DIR})
  file(COPY ${GAME_DIR}/ DESTINATION ${WORK_DIR})
  set(run_dir ${WORK_DIR})
endif()
separate_arguments(first_args UNIX_COMMAND "${FIRST}")
separate_arguments(second_args UNIX_COMMAND "${SECOND}")
park_run(first ${first_args})
park_run(second ${second_args})
string(REGEX MATCH "digest [0-9a-f]+" first_digest "${first}")
string(REGEX MATCH "digest [0-9a-f]+" second_digest "${second}")
message(STATUS "${FIRST}:\n${first}\n${SECOND}:\n${second}")
if(SAME AND NOT first STREQUAL second)
  message(FATAL_ERROR "the runs should print the same lines")
elseif(NOT SAME AND first_digest STREQUAL second_digest)
  message(FATAL_ERROR "the runs should print different digests")
endif()
if(WORK_DIR)
  file(REMOVE_RECURSE ${WORK_DIR})
endif()
