# The editor's translations. translations/quillora.ts is the template of every text the user reads,
# refreshed from the sources by the `translations` target (lupdate); a language is a
# translations/quillora_<language>.ts beside it, listed in QUILLORA_LANGUAGES, which the build compiles
# (lrelease) into translations/quillora_<language>.qm beside the program and installs into
# share/quillora/translations, where the program looks for the user's language at start.
#
# quillora_compile_translations(<target> <output folder> <.ts file>... ) compiles the files into the
# folder when <target> is built and sets QUILLORA_QM_FILES to the .qm files.

set(QUILLORA_TRANSLATION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/quillora.ts)
set(QUILLORA_LANGUAGES)
set(QUILLORA_TRANSLATION_FILES)
foreach(language IN LISTS QUILLORA_LANGUAGES)
  list(APPEND QUILLORA_TRANSLATION_FILES ${CMAKE_CURRENT_LIST_DIR}/quillora_${language}.ts)
endforeach()

find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)

function(quillora_compile_translations target folder)
  set(qm_files)
  foreach(ts IN LISTS ARGN)
    get_filename_component(base ${ts} NAME_WE)
    set(qm ${folder}/${base}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND Qt6::lrelease -silent ${ts} -qm ${qm}
      DEPENDS ${ts} Qt6::lrelease
      VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${qm_files})
  set(QUILLORA_QM_FILES ${qm_files} PARENT_SCOPE)
endfunction()

# The sources' texts into the template and every language's file: new texts are added untranslated,
# texts the sources no longer have are dropped.
add_custom_target(translations
  COMMAND Qt6::lupdate -silent -no-obsolete -locations relative ${CMAKE_SOURCE_DIR}/src
          -ts ${QUILLORA_TRANSLATION_TEMPLATE} ${QUILLORA_TRANSLATION_FILES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Updating translations/quillora.ts from the sources"
  VERBATIM)
