# Pictures, sounds, launcher, mascot walk and the small forms.
if(TARGET vantor_forms)
  vantor_add_test(forms_tests
    SOURCES ResourcesTest.cpp PlayWaveTest.cpp ExecFileTest.cpp MascotWalkTest.cpp FormsTest.cpp
            StringTableTest.cpp
    LIBS vantor_forms Qt6::Test)
  target_compile_definitions(forms_tests PRIVATE
    VANTOR_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
    VANTOR_RESGEN="$<TARGET_FILE:vantor-resgen>")
  add_dependencies(forms_tests vantor-resgen)
endif()
