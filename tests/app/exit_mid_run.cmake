# Runs the game without a display in a scratch copy of the game folder and ends it with exit(1) in the middle
# of its run, as Xlib does when the display goes away (SHIM, preloaded, does that after some event polls): the
# process must end with that status and print nothing (no fault, no crash report, no sanitizer report).
# cmake -DGAME_EXE=<tidewild> -DSHIM=<libtw_exit_shim.so> -DGAME_DIR=<built game folder> -DWORK_DIR=<scratch>
#       -P exit_mid_run.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${GAME_DIR}/ DESTINATION ${WORK_DIR})
set(asan_options "$ENV{ASAN_OPTIONS}")
if(asan_options)
  string(APPEND asan_options ":")
endif()
# The shim comes before the sanitizer's runtime in the list of libraries.
string(APPEND asan_options "verify_asan_link_order=0")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=ALSOFT_DRIVERS
                        --unset=TW_GAME_DIR SDL_VIDEODRIVER=offscreen TW_HEADLESS=1 TW_FRAMES=100000
                        TW_EXIT_AFTER_POLLS=20 LD_PRELOAD=${SHIM} ASAN_OPTIONS=${asan_options} ${GAME_EXE}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "The game ended by exit(1) mid-run ended with ${result}:\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "The game ended by exit(1) mid-run printed on stderr:\n${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
