quillora_add_bench(bench_frame LIBS quillora_ui SOURCES bench_frame.cpp)
