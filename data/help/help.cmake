# The help pages and their project; qhelpgenerator compiles them into Quillora.qch beside the program.
set(QUILLORA_HELP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/about.html
  ${CMAKE_CURRENT_LIST_DIR}/document-properties.html
  ${CMAKE_CURRENT_LIST_DIR}/documents.html
  ${CMAKE_CURRENT_LIST_DIR}/edit-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/errors.html
  ${CMAKE_CURRENT_LIST_DIR}/file-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/find-replace.html
  ${CMAKE_CURRENT_LIST_DIR}/format-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/full-screen.html
  ${CMAKE_CURRENT_LIST_DIR}/goto.html
  ${CMAKE_CURRENT_LIST_DIR}/help-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/index.html
  ${CMAKE_CURRENT_LIST_DIR}/insert-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/main-window.html
  ${CMAKE_CURRENT_LIST_DIR}/manage-files.html
  ${CMAKE_CURRENT_LIST_DIR}/options.html
  ${CMAKE_CURRENT_LIST_DIR}/printing.html
  ${CMAKE_CURRENT_LIST_DIR}/search-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/shortcuts.html
  ${CMAKE_CURRENT_LIST_DIR}/symbols.html
  ${CMAKE_CURRENT_LIST_DIR}/time-date.html
  ${CMAKE_CURRENT_LIST_DIR}/tip-of-the-day.html
  ${CMAKE_CURRENT_LIST_DIR}/tools-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/view-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/window-menu.html
  ${CMAKE_CURRENT_LIST_DIR}/style.css
)
set(QUILLORA_HELP_FILE ${CMAKE_BINARY_DIR}/Quillora.qch)
add_custom_command(OUTPUT ${QUILLORA_HELP_FILE}
  COMMAND Qt6::qhelpgenerator ${CMAKE_CURRENT_LIST_DIR}/quillora.qhp -o ${QUILLORA_HELP_FILE}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/quillora.qhp ${QUILLORA_HELP_SOURCES}
  COMMENT "Compiling the help pages into Quillora.qch"
  VERBATIM)
add_custom_target(quillora_help DEPENDS ${QUILLORA_HELP_FILE})
