# What `cmake --install` and the Debian package put beside the executable: the application icon in the
# hicolor theme's PNG sizes (drawn from the SVG at build time), the AppStream metadata, and the package's
# own description. `cpack -G DEB` in the build folder makes quillora_<version>_amd64.deb.

find_program(QUILLORA_RSVG_CONVERT rsvg-convert)
set(QUILLORA_ICON_SIZES 16 22 24 32 48 64 128 256)
if(QUILLORA_RSVG_CONVERT)
  set(quillora_pngs)
  foreach(size IN LISTS QUILLORA_ICON_SIZES)
    set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
    add_custom_command(OUTPUT ${dir}/quillora.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${QUILLORA_RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/quillora.png
              ${CMAKE_SOURCE_DIR}/data/quillora.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/data/quillora.svg
      VERBATIM)
    list(APPEND quillora_pngs ${dir}/quillora.png)
    install(FILES ${dir}/quillora.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(quillora_icons ALL DEPENDS ${quillora_pngs})
else()
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): only the scalable icon is installed")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/io.github.quillora.Quillora.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillora developers")
set(CPACK_PACKAGE_CONTACT "Quillora developers <quillora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiple-document plain text and RTF editor")
set(CPACK_PACKAGE_DESCRIPTION "Quillora edits plain text and Rich Text Format files side by side in one
main window: find and replace, inserts, printing, full-screen editing, a folder tree, a small file manager,
recent files and a tip of the day. Plain text keeps its encoding and line ends; saves are atomic.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binary (Qt's GUI library brings the X11 platform plugin); what Qt loads at
# run time does not show there: the other platform plugins, the SVG icon engine, the help index's database driver, an icon theme and fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6svg6, libqt6sql6-sqlite, hicolor-icon-theme, adwaita-icon-theme, fonts-dejavu-core")
# Qt's own translations, for its dialogs' buttons and captions in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, desktop-file-utils, qt6-translations-l10n")
include(CPack)
