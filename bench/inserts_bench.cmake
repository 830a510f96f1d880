quillora_add_bench(bench_inserts LIBS quillora_ui SOURCES bench_inserts.cpp)
