# Settings access (TVantorReg over the platform's settings store) and the program's folders.
target_sources(vantor_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/uRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Folders.cpp
)
target_link_libraries(vantor_shell PUBLIC vantor_platform)
