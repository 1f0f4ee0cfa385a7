# Runs the game without a display in a scratch copy of the game folder, for a few frames after which it closes
# its window as a player would: it must end cleanly and keep no display-mode choice, so that the first run on a
# real display still asks, write its settings back, and print nothing on stderr that is not the game's own (no driver probing for a
# display or sound hardware).
# cmake -DGAME_EXE=<tidewild> -DGAME_DIR=<built game folder> -DWORK_DIR=<scratch folder> [-DDEVICE=gl]
#       [-DSTART_DIR=<folder>] -P headless_run.cmake
# DEVICE=gl runs the offscreen GL device instead of the null one; START_DIR starts the game in another folder
# and names the game folder in TW_GAME_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${GAME_DIR}/ DESTINATION ${WORK_DIR})
file(REMOVE ${WORK_DIR}/VIDEO.DAT ${WORK_DIR}/CONFIG.DAT)
set(run_env SDL_VIDEODRIVER=offscreen TW_HEADLESS=1 TW_FRAMES=3)
if(DEVICE)
  list(APPEND run_env TW_DEVICE=${DEVICE})
endif()
set(run_dir ${WORK_DIR})
if(START_DIR)
  file(MAKE_DIRECTORY ${START_DIR})
  set(run_dir ${START_DIR})
  list(APPEND run_env TW_GAME_DIR=${WORK_DIR})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=ALSOFT_DRIVERS
                        --unset=TW_GAME_DIR ${run_env} ${GAME_EXE}
                WORKING_DIRECTORY ${run_dir} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The headless run ended with ${result}:\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "The headless run printed on stderr:\n${err}")
endif()
if(NOT out MATCHES "showed 3 frames of the park")
  message(FATAL_ERROR "The headless run did not show its frames:\n${out}")
endif()
# Start-up says nothing on stdout: the closing line is the run's only one.
string(REGEX REPLACE "[^\n]" "" out_line_ends "${out}")
string(LENGTH "${out_line_ends}" out_line_count)
if(NOT out_line_count EQUAL 1)
  message(FATAL_ERROR "The headless run printed more than its closing line:\n${out}")
endif()
# The game starts at 8 o'clock in its park and the clock runs on for the frames.
if(NOT out MATCHES "clock stood at ([0-9]+\\.[0-9]+) minutes" OR CMAKE_MATCH_1 LESS_EQUAL 480)
  message(FATAL_ERROR "The headless run's park clock did not advance:\n${out}")
endif()
# The settings, defaults on a first run, are written back when the game closes.
set(config_size 0)
if(EXISTS ${WORK_DIR}/CONFIG.DAT)
  file(SIZE ${WORK_DIR}/CONFIG.DAT config_size)
endif()
if(NOT config_size EQUAL 95)
  message(FATAL_ERROR "The headless run left no 95-byte CONFIG.DAT")
endif()
if(EXISTS ${WORK_DIR}/VIDEO.DAT)
  message(FATAL_ERROR "The headless run wrote VIDEO.DAT")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
if(START_DIR)
  file(REMOVE_RECURSE ${START_DIR})
endif()
