vantor_add_test(shell_settings_tests SOURCES uRegistryTest.cpp FoldersTest.cpp LIBS vantor_shell)
