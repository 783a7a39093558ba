# Runs the layering checker on a small tree and table that break every rule once, and fails
# unless the checker fails and names each breach.
file(MAKE_DIRECTORY ${WORK})
set(src ${FIXTURE}/src)
file(WRITE ${WORK}/layers.txt
  "vantor_core\tCORE\t${src}/core/Strings.cpp\tQt6::Core\n"
  "vantor_model\tCORE\t${src}/model/Rules.cpp,${src}/model/Page.cpp\tQt6::Core,vantor_model_ui\n"
  "vantor_model_ui\tUI\t\tQt6::Widgets\n"
  "vantor_document\tCORE\t${src}/document/PageDocument.h\tvantor_model\n"
  "vantor_images\tCORE\t${src}/images/Picture.cpp\tQt6::Core\n"
  "vantor_shell\tUI\t${src}/shell/Main.h\tQt6::Widgets\n"
  "widget_test\tCORE\t\tQt6::Widgets\n")
execute_process(COMMAND ${PYTHON} ${CHECKER} ${WORK}/layers.txt ${src} ${WIDGETS} ${FIXTURE}/layers.table
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the checker passed a tree that breaks the layering")
endif()
foreach(expected
    "layer table: core (layer 0) may include model (layer 1), which is not below it"
    "layer table: the library images has no line"
    "core target model links model_ui"
    "core target widget_test links Qt6::Widgets"
    "core source model/Rules.cpp reaches a widget header: model/Rules.cpp -> model/Rules.h -> <QWidget>"
    "model/Page.cpp (model) includes \"shell/Main.h\" of shell, which the layer table does not allow"
    "model/Page.cpp (model) includes \"document/PageDocument.h\" of document, which the layer table does not allow")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the checker did not report: ${expected}")
  endif()
endforeach()
# What the table allows is not reported: the ground floor from the model, the model from core
# (allowed, though the table's order is wrong and reported above).
foreach(unexpected "\"core/Strings.h\" of core" "\"model/Rules.h\" of model")
  string(FIND "${output}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the checker reported an allowed include: ${unexpected}")
  endif()
endforeach()
