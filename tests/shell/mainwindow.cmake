# Tests of the main window: the canvas rules on a real page, then the real widgets offscreen.
vantor_add_test(mainwindow_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BuildCanvasRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PanelsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MainTest.cpp
  LIBS vantor_mainwindow Qt6::Test)
target_compile_definitions(mainwindow_tests PRIVATE VANTOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_target_properties(mainwindow_tests PROPERTIES
  AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources/forms)
