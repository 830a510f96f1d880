quillora_add_test(tst_clipboard LIBS quillora_ui SOURCES tst_clipboard.cpp)
