# The program itself, written into the assembled program folder.
add_executable(vantor-express ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(vantor-express PRIVATE vantor_mainwindow)
set_target_properties(vantor-express PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTOR_PROGRAM_FOLDER})
