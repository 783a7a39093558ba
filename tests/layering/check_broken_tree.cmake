# Runs the layering checker on a small tree that breaks every rule once, and fails unless the
# checker fails and names each breach.
file(MAKE_DIRECTORY ${WORK})
set(src ${FIXTURE}/src)
file(WRITE ${WORK}/layers.txt
  "model_core\tCORE\t${src}/model/Rules.cpp,${src}/model/Page.cpp\tQt6::Core,model_ui\n"
  "model_ui\tUI\t\tQt6::Widgets\n"
  "widget_test\tCORE\t\tQt6::Widgets\n")
execute_process(COMMAND ${PYTHON} ${CHECKER} ${WORK}/layers.txt ${src} ${WIDGETS}
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the checker passed a tree that breaks the layering")
endif()
foreach(expected
    "core target model_core links model_ui"
    "core target widget_test links Qt6::Widgets"
    "core source model/Rules.cpp reaches a widget header: model/Rules.cpp -> model/Rules.h -> <QWidget>"
    "model/Page.cpp includes \"shell/Main.h\"")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the checker did not report: ${expected}")
  endif()
endforeach()
