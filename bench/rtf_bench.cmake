quillora_add_bench(bench_rtf LIBS quillora_core Qt6::Gui SOURCES bench_rtf.cpp)
