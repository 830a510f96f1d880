quillora_add_test(tst_textsearch LIBS quillora_core SOURCES tst_textsearch.cpp)
quillora_add_test(tst_find LIBS quillora_ui SOURCES tst_find.cpp)
quillora_add_test(tst_goto LIBS quillora_ui SOURCES tst_goto.cpp)
quillora_add_test(tst_fontlists LIBS quillora_ui SOURCES tst_fontlists.cpp)
