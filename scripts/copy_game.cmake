# Copies a game folder built by another build of this tree into this build's game folder, leaving out the
# build's own files there (the game library's binary folder has the same name). Unchanged files are skipped.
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
