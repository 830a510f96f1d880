quillora_add_bench(bench_find LIBS quillora_ui SOURCES bench_find.cpp)
