quillora_add_test(tst_inserts_core LIBS quillora_core SOURCES tst_inserts_core.cpp)
quillora_add_test(tst_inserts LIBS quillora_ui SOURCES tst_inserts.cpp)
quillora_add_test(tst_docinfo LIBS quillora_ui SOURCES tst_docinfo.cpp)
