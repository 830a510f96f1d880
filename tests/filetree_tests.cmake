quillora_add_test(tst_filetree LIBS quillora_ui SOURCES tst_filetree.cpp)
quillora_add_test(tst_fileassoc LIBS quillora_ui SOURCES tst_fileassoc.cpp)
quillora_add_test(tst_managefiles LIBS quillora_ui SOURCES tst_managefiles.cpp)

# Opens a file by clicking it in the real panel under Xvfb.
add_test(NAME e2e_filetree
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_filetree.sh $<TARGET_FILE:quillora>
          ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_filetree PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)
