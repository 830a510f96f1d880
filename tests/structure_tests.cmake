# The layers of src/ include downwards only (src/CMakeLists.txt links them so; this also catches a
# relative "../" include, which the compiler would find). The second test shows on a small tree that the
# check reports every way of writing a crossing include and nothing else.
set(QUILLORA_LAYER_CHECK ${CMAKE_CURRENT_SOURCE_DIR}/structure/check_layers.cmake)
add_test(NAME layers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src -P ${QUILLORA_LAYER_CHECK})
add_test(NAME layers_check_reports_crossings
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/data/layers -P ${QUILLORA_LAYER_CHECK})
set_tests_properties(layers layers_check_reports_crossings PROPERTIES LABELS structure)
set_tests_properties(layers_check_reports_crossings PROPERTIES
  PASS_REGULAR_EXPRESSION
  "dialogs/sideways.cpp.*documents/angled.cpp.*documents/bare.cpp.*documents/relative.cpp.*services/upward.h.* 5 include\\(s\\) cross")
