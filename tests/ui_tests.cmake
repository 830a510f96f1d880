quillora_add_test(tst_frame LIBS quillora_ui SOURCES tst_frame.cpp)
quillora_add_test(tst_msgbox LIBS quillora_ui SOURCES tst_msgbox.cpp)
quillora_add_test(tst_settings LIBS quillora_ui SOURCES tst_settings.cpp)

# A small translation of a few texts (a menu, a toolbar button, a menu help line, a box, a dialog) that the
# frame's test loads into the real main window.
quillora_compile_translations(quillora_test_translations ${CMAKE_CURRENT_BINARY_DIR}/translations
  ${CMAKE_CURRENT_SOURCE_DIR}/data/translations/quillora_eo.ts)
add_dependencies(tst_frame quillora_test_translations)
target_compile_definitions(tst_frame PRIVATE QUILLORA_TEST_TRANSLATIONS="${CMAKE_CURRENT_BINARY_DIR}/translations")
