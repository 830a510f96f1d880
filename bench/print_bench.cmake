quillora_add_bench(bench_print LIBS quillora_ui SOURCES bench_print.cpp)
