# The interface's own CJK faces (cmake/ui_fonts.py): the Noto CJK SC faces the screens draw, cut
# down to the characters of the program's texts and course names, in the program folder's fonts/.
# Target quorvel_ui_fonts; QUORVEL_UI_FONT_FILES lists the faces for the install rules and tests.
# fontTools comes from Debian (python3-fonttools): Debian's own python3, whatever else is first on PATH.
find_program(QUORVEL_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT QUORVEL_FONT_PYTHON)
  find_program(QUORVEL_FONT_PYTHON python3 REQUIRED)
endif()
execute_process(COMMAND ${QUORVEL_FONT_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE _qv_fonttools
                OUTPUT_QUIET ERROR_QUIET)
if(NOT _qv_fonttools EQUAL 0)
  message(FATAL_ERROR "${QUORVEL_FONT_PYTHON} has no fontTools: install python3-fonttools (scripts/setup.sh)")
endif()
set(QUORVEL_NOTO_CJK_DIR /usr/share/fonts/opentype/noto CACHE PATH "Where fonts-noto-cjk put its collections")

set(_qv_script ${CMAKE_SOURCE_DIR}/cmake/ui_fonts.py)
set(_qv_chars ${CMAKE_BINARY_DIR}/ui-fonts/chars.txt)
file(GLOB_RECURSE _qv_text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/src/*.ui ${CMAKE_SOURCE_DIR}/coursedata/*.tsv)
# The list is rewritten only when its characters change, so an edit of a source file rebuilds no face.
add_custom_command(OUTPUT ${_qv_chars}.stamp BYPRODUCTS ${_qv_chars}
                   COMMAND ${QUORVEL_FONT_PYTHON} ${_qv_script} chars ${_qv_chars} ${CMAKE_SOURCE_DIR}/src
                           ${CMAKE_SOURCE_DIR}/coursedata
                   COMMAND ${CMAKE_COMMAND} -E touch ${_qv_chars}.stamp
                   DEPENDS ${_qv_script} ${_qv_text_sources}
                   COMMENT "Characters of the interface's texts")

set(QUORVEL_UI_FONT_FILES)
# collection, its face index of Simplified Chinese (2 in every Noto CJK collection), family, file
foreach(_qv_face "NotoSerifCJK-Regular.ttc;Quorvel Serif CJK;QuorvelSerifCJK-Regular.otf"
                 "NotoSerifCJK-Bold.ttc;Quorvel Serif CJK;QuorvelSerifCJK-Bold.otf"
                 "NotoSansCJK-Regular.ttc;Quorvel Sans CJK;QuorvelSansCJK-Regular.otf"
                 "NotoSansCJK-Bold.ttc;Quorvel Sans CJK;QuorvelSansCJK-Bold.otf")
  list(GET _qv_face 0 _qv_collection)
  list(GET _qv_face 1 _qv_family)
  list(GET _qv_face 2 _qv_file)
  set(_qv_out ${QUORVEL_PROGRAM_DIR}/fonts/${_qv_file})
  add_custom_command(OUTPUT ${_qv_out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_PROGRAM_DIR}/fonts
                     COMMAND ${QUORVEL_FONT_PYTHON} ${_qv_script} subset ${_qv_chars}
                             ${QUORVEL_NOTO_CJK_DIR}/${_qv_collection} 2 "${_qv_family}" ${_qv_out}
                     DEPENDS ${_qv_script} ${_qv_chars} ${QUORVEL_NOTO_CJK_DIR}/${_qv_collection}
                     COMMENT "Interface face ${_qv_file}")
  list(APPEND QUORVEL_UI_FONT_FILES ${_qv_out})
endforeach()
add_custom_target(quorvel_ui_fonts ALL DEPENDS ${_qv_chars}.stamp ${QUORVEL_UI_FONT_FILES})
