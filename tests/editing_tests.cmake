quillora_add_test(tst_editing LIBS quillora_ui SOURCES tst_editing.cpp)
quillora_add_test(tst_menuhelp LIBS quillora_ui SOURCES tst_menuhelp.cpp)
quillora_add_test(tst_editing_font LIBS quillora_ui SOURCES tst_editing_font.cpp)
