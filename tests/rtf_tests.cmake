quillora_add_test(tst_rtfreader LIBS quillora_core SOURCES tst_rtfreader.cpp)
