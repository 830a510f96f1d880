# Any bytes decode to text that survives a save and a second load unchanged.
add_executable(fuzz_textcodec fuzz_textcodec.cpp)
target_link_libraries(fuzz_textcodec PRIVATE quillora_core)
target_compile_options(fuzz_textcodec PRIVATE ${QUILLORA_WARNINGS} -fsanitize=fuzzer)
target_link_options(fuzz_textcodec PRIVATE -fsanitize=fuzzer)
