set(QUILLORA_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/documents/RichTextBox.h
  ${CMAKE_CURRENT_LIST_DIR}/documents/RichTextBox.cpp
)
