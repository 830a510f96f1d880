quillora_add_test(tst_print LIBS quillora_ui SOURCES tst_print.cpp)
quillora_add_test(tst_fullscreen LIBS quillora_ui SOURCES tst_fullscreen.cpp)
