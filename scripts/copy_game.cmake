# Copies a game folder built by another build of this tree into this build's game folder, leaving out build
# files that a build of an older tree kept there (its game library built in that folder). Unchanged files
# are skipped.
# cmake -DFROM=<game folder> -DTO=<game folder> -P copy_game.cmake
if(NOT IS_DIRECTORY ${FROM}/RESOURCE)
  message(FATAL_ERROR "${FROM} is no game folder: build its game_data first")
endif()
file(GLOB entries RELATIVE ${FROM} ${FROM}/*)
list(FILTER entries EXCLUDE REGEX "^(CMakeFiles|cmake_install\\.cmake|Makefile|.*\\.a)$")
file(MAKE_DIRECTORY ${TO})
foreach(entry ${entries})
  file(COPY ${FROM}/${entry} DESTINATION ${TO})
endforeach()
