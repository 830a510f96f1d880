quillora_add_test(tst_filetree LIBS quillora_ui SOURCES tst_filetree.cpp)
quillora_add_test(tst_fileassoc LIBS quillora_ui SOURCES tst_fileassoc.cpp)
quillora_add_test(tst_managefiles LIBS quillora_ui SOURCES tst_managefiles.cpp)
