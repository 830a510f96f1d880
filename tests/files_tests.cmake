quillora_add_test(tst_cmdlg LIBS quillora_ui SOURCES tst_cmdlg.cpp)
quillora_add_test(tst_files LIBS quillora_ui SOURCES tst_files.cpp)
quillora_add_test(tst_mru LIBS quillora_ui SOURCES tst_mru.cpp)
quillora_add_test(tst_recovery LIBS quillora_ui SOURCES tst_recovery.cpp)
