# The program itself, written into the assembled program folder.
# The Send screen and the upload plugged into the main window.
add_library(vantor_sendplug STATIC ${CMAKE_CURRENT_LIST_DIR}/SendScreenPlug.cpp)
set_target_properties(vantor_sendplug PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources/forms)
target_include_directories(vantor_sendplug PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vantor_sendplug PUBLIC vantor_mainwindow vantor_publish_ui)

add_executable(vantor-express ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(vantor-express PRIVATE vantor_mainwindow vantor_sendplug)
set_target_properties(vantor-express PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTOR_PROGRAM_FOLDER})
