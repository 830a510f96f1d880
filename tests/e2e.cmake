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

add_test(NAME e2e_typing
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e_typing.sh $<TARGET_FILE:quillora>)
set_tests_properties(e2e_typing PROPERTIES
  LABELS e2e
  SKIP_RETURN_CODE 77
  TIMEOUT 300)
