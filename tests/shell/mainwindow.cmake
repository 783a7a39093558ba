# Tests of the main window: the canvas rules on a real page, then the real widgets offscreen.
vantor_add_test(mainwindow_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BuildCanvasRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PanelsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MainTest.cpp
  LIBS vantor_mainwindow Qt6::Test
  # Each main window takes the program's name on the session bus.
  RESOURCE_LOCK vantor_session_bus_name)
target_compile_definitions(mainwindow_tests PRIVATE VANTOR_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set_target_properties(mainwindow_tests PROPERTIES
  AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/resources/forms)

# The application object, in a test program of its own that makes it.
add_executable(mainwindow_app_tests ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp)
target_link_libraries(mainwindow_app_tests PRIVATE vantor_mainwindow GTest::gtest)
gtest_discover_tests(mainwindow_app_tests DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
