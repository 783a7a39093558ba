# The program folder: shipped contents, assembled on every build without touching user files.
add_custom_target(program_folder ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/resources/programfolder -DDST=${VANTOR_PROGRAM_FOLDER}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/assemble_program_folder.cmake
  COMMENT "Assembling the program folder")
