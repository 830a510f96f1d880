quillora_add_bench(bench_rtf LIBS quillora_core Qt6::Gui SOURCES bench_rtf.cpp)
# One RTF file read into a document as a whole process, to time next to the peers converting to text.
quillora_add_bench(rtf_totext LIBS quillora_core Qt6::Gui SOURCES rtf_totext.cpp)
