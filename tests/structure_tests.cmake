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

# Every text the user reads goes through translation: a literal handed straight to a caption, title,
# tooltip, message box or error is reported. The second test shows on a planted file that each way of
# writing one is reported and that translated texts, punctuation and names are not.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(QUILLORA_TEXT_CHECK ${CMAKE_CURRENT_SOURCE_DIR}/structure/check_texts.py)
  add_test(NAME texts COMMAND Python3::Interpreter ${QUILLORA_TEXT_CHECK} ${CMAKE_SOURCE_DIR}/src)
  add_test(NAME texts_check_reports_literals
    COMMAND Python3::Interpreter ${QUILLORA_TEXT_CHECK} ${CMAKE_CURRENT_SOURCE_DIR}/data/texts)
  set_tests_properties(texts texts_check_reports_literals PROPERTIES LABELS structure)
  set_tests_properties(texts_check_reports_literals PROPERTIES
    PASS_REGULAR_EXPRESSION
    ":4: \"Bare caption\".*:5: \"Plain title\".*:6: \"Tooltip\".*:7: \"Title\".*:8: \"Bad name: \".*:9: \"on\".*:10: \"&Go\".*7 text\\(s\\)")
endif()
