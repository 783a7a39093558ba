# The program folder: shipped contents, assembled on every build without touching user files.
add_custom_target(program_folder ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/resources/programfolder -DDST=${VANTOR_PROGRAM_FOLDER}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/assemble_program_folder.cmake
  COMMENT "Assembling the program folder")

# The command-line companion: its logic in a library the tests call, main() beside it.
add_library(vantor_pagetool STATIC PageTool.cpp PictureCommand.cpp)
target_include_directories(vantor_pagetool PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vantor_pagetool PUBLIC vantor_document vantor_model vantor_styles vantor_publish vantor_images vantor_viewer vantor_shell Qt6::Gui)

add_executable(vantor-page vantor_page_main.cpp)
target_link_libraries(vantor-page PRIVATE vantor_pagetool)
set_target_properties(vantor-page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTOR_PROGRAM_FOLDER})
add_dependencies(vantor-page program_folder)
