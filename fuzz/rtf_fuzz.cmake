# RTF reader, and read-write-read: what we write from any document we read must read back to the same text.
foreach(target rtf_read_fuzz rtf_roundtrip_fuzz)
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp)
  target_link_libraries(${target} PRIVATE quillora_core)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${QUILLORA_WARNINGS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endforeach()
# Coverage feedback needs the codec itself instrumented, not only the entry points.
target_compile_options(quillora_core PRIVATE -fsanitize=fuzzer-no-link)
