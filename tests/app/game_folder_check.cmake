# The game folder of a build holds only the game's files: no build files of the libraries.
# cmake -DGAME_DIR=<built game folder> -P game_folder_check.cmake
file(GLOB strays RELATIVE ${GAME_DIR} ${GAME_DIR}/CMakeFiles ${GAME_DIR}/cmake_install.cmake ${GAME_DIR}/Makefile
     ${GAME_DIR}/*.a ${GAME_DIR}/*.ninja)
if(strays)
  message(FATAL_ERROR "The game folder ${GAME_DIR} holds build files: ${strays}")
endif()
if(NOT IS_DIRECTORY ${GAME_DIR}/RESOURCE)
  message(FATAL_ERROR "${GAME_DIR} is no game folder")
endif()
