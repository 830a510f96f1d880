quillora_add_test(tst_frame LIBS quillora_ui SOURCES tst_frame.cpp)
quillora_add_test(tst_msgbox LIBS quillora_ui SOURCES tst_msgbox.cpp)
quillora_add_test(tst_settings LIBS quillora_ui SOURCES tst_settings.cpp)
