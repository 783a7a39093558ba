# The main window: the Build screen's canvas rules and widgets, the detail panels and TfrmMain.
# Forms and panels are Qt Designer files in resources/forms.
add_library(vantor_mainwindow STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BuildCanvasRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuildCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
)
set_target_properties(vantor_mainwindow PROPERTIES
  AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources/forms)
target_include_directories(vantor_mainwindow PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vantor_mainwindow PUBLIC
  vantor_screens vantor_images_ui vantor_images vantor_model vantor_document vantor_styles vantor_viewer vantor_forms vantor_resources vantor_shell Qt6::Widgets)
if(TARGET Qt6::DBus)
  target_link_libraries(vantor_mainwindow PUBLIC Qt6::DBus)
  target_compile_definitions(vantor_mainwindow PRIVATE VANTOR_HAVE_DBUS)
endif()
