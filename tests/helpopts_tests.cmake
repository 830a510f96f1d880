quillora_add_test(tst_tips LIBS quillora_ui SOURCES tst_tips.cpp)
quillora_add_test(tst_about LIBS quillora_ui SOURCES tst_about.cpp)
quillora_add_test(tst_help LIBS quillora_ui SOURCES tst_help.cpp)
quillora_add_test(tst_options LIBS quillora_ui SOURCES tst_options.cpp)
