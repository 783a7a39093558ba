vantor_add_test(shell_settings_tests SOURCES uRegistryTest.cpp FoldersTest.cpp StaleFilesTest.cpp LIBS vantor_shell)
