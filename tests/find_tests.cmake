quillora_add_test(tst_textsearch LIBS quillora_core SOURCES tst_textsearch.cpp)
quillora_add_test(tst_find LIBS quillora_ui SOURCES tst_find.cpp)
quillora_add_test(tst_goto LIBS quillora_ui SOURCES tst_goto.cpp)
quillora_add_test(tst_fontlists LIBS quillora_ui SOURCES tst_fontlists.cpp)

# End-to-end: Find, F3 and Replace All through the keyboard in the real editor, read over AT-SPI.
add_test(NAME e2e_find
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_find.sh $<TARGET_FILE:quillora> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_find PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)
