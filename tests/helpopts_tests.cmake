quillora_add_test(tst_tips LIBS quillora_ui SOURCES tst_tips.cpp)
