quillora_add_test(tst_textcodec LIBS quillora_core SOURCES tst_textcodec.cpp)
# A second process whose save the test kills halfway.
add_executable(quillora_file_saver file_saver.cpp)
target_link_libraries(quillora_file_saver PRIVATE quillora_core)
target_compile_options(quillora_file_saver PRIVATE ${QUILLORA_WARNINGS})
add_dependencies(tst_textcodec quillora_file_saver)
target_compile_definitions(tst_textcodec PRIVATE QUILLORA_FILE_SAVER="$<TARGET_FILE:quillora_file_saver>")

# A second process that writes into the settings store while the test writes too.
add_executable(quillora_registry_writer registry_writer.cpp)
target_link_libraries(quillora_registry_writer PRIVATE quillora_core)
target_compile_options(quillora_registry_writer PRIVATE ${QUILLORA_WARNINGS})
quillora_add_test(tst_registry LIBS quillora_core SOURCES tst_registry.cpp)
add_dependencies(tst_registry quillora_registry_writer)
target_compile_definitions(tst_registry PRIVATE
  QUILLORA_REGISTRY_WRITER="$<TARGET_FILE:quillora_registry_writer>")

quillora_add_test(tst_helpers LIBS quillora_core SOURCES tst_helpers.cpp)
