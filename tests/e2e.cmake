# End-to-end scripts: the real executable on a private Xvfb display, driven by xdotool and read over AT-SPI.
# Skipped (exit 77) only where Xvfb is not installed.
add_test(NAME e2e_startup
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_startup.sh $<TARGET_FILE:quillora>
          ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_startup PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

add_test(NAME e2e_viewsettings
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_viewsettings.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_viewsettings PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

add_test(NAME e2e_options
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_options.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_options PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

add_test(NAME e2e_docinfo
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_docinfo.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_docinfo PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

add_test(NAME e2e_print
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_print.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_print PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

add_test(NAME e2e_package
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_package PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 600)

add_test(NAME e2e_recovery
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_recovery.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_recovery PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

add_test(NAME e2e_scale2
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_scale2.sh $<TARGET_FILE:quillora>
          ${CMAKE_SOURCE_DIR}/src/resources/icons ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_scale2 PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

# The splash seen on the screen while start-up runs, also under a window manager.
add_test(NAME e2e_splash
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_splash.sh $<TARGET_FILE:quillora> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_splash PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

# The ruler over indents and a marker drag, a centred prompt, the main window's place across a restart.
add_test(NAME e2e_desktop
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_desktop.sh $<TARGET_FILE:quillora> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
set_tests_properties(e2e_desktop PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

# Keys typed at the start and in the middle of a 10 MB text: the editor's CPU time per key and the
# longest gap in its event loop.
add_test(NAME e2e_typing
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_typing.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_typing PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

# A 50 MB file of some five million short lines: when it is editable, keys at the start and in the
# middle, and the saved file byte for byte.
add_test(NAME e2e_lines
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_lines.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_lines PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)

# LibreOffice reads our saved copies of the shared corpus as it reads the files: the codec alone opens and
# saves them (as the editor does with no edit), the office suite converts both sets to text, one process a
# set; every file's word similarity is left in e2e/rtf_office.txt.
add_executable(quillora_rtf_resave ${CMAKE_CURRENT_SOURCE_DIR}/rtf_resave.cpp)
target_link_libraries(quillora_rtf_resave PRIVATE quillora_core)
target_compile_options(quillora_rtf_resave PRIVATE ${QUILLORA_WARNINGS})
add_test(NAME e2e_rtf_office
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_rtf_office.sh $<TARGET_FILE:quillora_rtf_resave>
          ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_CURRENT_BINARY_DIR}/e2e/rtf_office.txt)
set_tests_properties(e2e_rtf_office PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 1800)
