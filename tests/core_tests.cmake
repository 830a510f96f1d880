quillora_add_test(tst_textcodec LIBS quillora_core SOURCES tst_textcodec.cpp)
