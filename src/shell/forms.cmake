# Pictures, sounds, the launcher and the small forms: the about box, "Upload Successful", the
# mascot's walk, the main window's picture loading and the bottom strip's links.
# Forms are Qt Designer files in resources/forms.
if(TARGET vantor_resources)
  add_library(vantor_forms STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SettingsHook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sounds/PlayWave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExecFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebAddress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MascotWalk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PaintEmDan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fAbout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/joy.cpp
  )
  set_target_properties(vantor_forms PROPERTIES
    AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources/forms)
  target_include_directories(vantor_forms PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vantor_forms PUBLIC vantor_resources vantor_shell Qt6::Widgets)
  if(TARGET Qt6::Multimedia)
    target_link_libraries(vantor_forms PRIVATE Qt6::Multimedia)
    target_compile_definitions(vantor_forms PRIVATE VANTOR_HAVE_MULTIMEDIA)
  endif()
endif()
