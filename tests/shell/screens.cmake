# Tests of the page thumbnail and of the Choose screen, the file commands and the View screen,
# driven with real widgets over a program folder in a temporary folder.
if(TARGET vantor_screens)
  vantor_add_test(screens_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ThumbnailTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ScreensTest.cpp
    LIBS vantor_screens Qt6::Test)
endif()
