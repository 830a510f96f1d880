# The metafile player: hostile Windows and enhanced metafiles are drawn or refused within bounds.
add_executable(metafile_fuzz ${CMAKE_CURRENT_LIST_DIR}/metafile_fuzz.cpp)
target_link_libraries(metafile_fuzz PRIVATE quillora_core)
target_compile_options(metafile_fuzz PRIVATE -fsanitize=fuzzer ${QUILLORA_WARNINGS})
target_link_options(metafile_fuzz PRIVATE -fsanitize=fuzzer)
