# The page thumbnail, and the Choose screen, the file commands and the View screen that the main
# window drives its widgets with. Forms are Qt Designer files in resources/forms.
add_library(vantor_thumbnail STATIC ${CMAKE_SOURCE_DIR}/src/document/Thumbnail.cpp)
target_include_directories(vantor_thumbnail PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vantor_thumbnail PUBLIC vantor_document vantor_viewer Qt6::Gui)

if(TARGET vantor_forms)
  add_library(vantor_screens STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SaveInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HtmlWarning.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChooseScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileCommands.cpp
  )
  set_target_properties(vantor_screens PROPERTIES
    AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources/forms)
  target_include_directories(vantor_screens PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vantor_screens PUBLIC
    vantor_thumbnail vantor_document vantor_model vantor_styles_ui vantor_images_ui vantor_viewer
    vantor_forms vantor_shell Qt6::Widgets)
endif()
