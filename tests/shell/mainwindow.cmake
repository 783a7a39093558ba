# Tests of the main window: the canvas rules on a real page, then the real widgets offscreen.
vantor_add_test(mainwindow_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BuildCanvasRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PanelsTest.cpp
  LIBS vantor_mainwindow Qt6::Test)
