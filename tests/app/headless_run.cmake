# Runs the game without a display in a scratch copy of the game folder: it must end cleanly and keep no
# display-mode choice, so that the first run on a real display still asks, and print nothing on stderr that is
# not the game's own (no driver probing for a display or sound hardware).
# cmake -DGAME_EXE=<tidewild> -DGAME_DIR=<built game folder> -DWORK_DIR=<scratch folder> -P headless_run.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${GAME_DIR}/ DESTINATION ${WORK_DIR})
file(REMOVE ${WORK_DIR}/VIDEO.DAT)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=ALSOFT_DRIVERS
                        SDL_VIDEODRIVER=offscreen
                        TW_HEADLESS=1 TW_FRAMES=3 ${GAME_EXE}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The headless run ended with ${result}:\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "The headless run printed on stderr:\n${err}")
endif()
if(EXISTS ${WORK_DIR}/VIDEO.DAT)
  message(FATAL_ERROR "The headless run wrote VIDEO.DAT")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
