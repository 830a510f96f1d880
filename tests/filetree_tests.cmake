quillora_add_test(tst_filetree LIBS quillora_ui SOURCES tst_filetree.cpp)
