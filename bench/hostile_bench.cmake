quillora_add_bench(bench_hostile LIBS quillora_ui SOURCES bench_hostile.cpp)
