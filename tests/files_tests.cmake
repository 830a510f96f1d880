quillora_add_test(tst_cmdlg LIBS quillora_ui SOURCES tst_cmdlg.cpp tst_files_dialogs.h)
quillora_add_test(tst_files LIBS quillora_ui SOURCES tst_files.cpp tst_files_dialogs.h)
quillora_add_test(tst_mru LIBS quillora_ui SOURCES tst_mru.cpp)
