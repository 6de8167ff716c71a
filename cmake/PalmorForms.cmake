# The window check (PalmorFormsCheck.cmake) as a step of every build: it runs again whenever a
# window file or the list changes.
set(PALMOR_FORMS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(palmor_check_forms)
  file(GLOB_RECURSE windows CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/forms/*.cpp ${PROJECT_SOURCE_DIR}/src/*/forms/*.h
       ${PROJECT_SOURCE_DIR}/src/*/*/forms/*.cpp ${PROJECT_SOURCE_DIR}/src/*/*/forms/*.h
       ${PROJECT_SOURCE_DIR}/src/documents/form/*.cpp ${PROJECT_SOURCE_DIR}/src/documents/form/*.h)
  set(stamp ${CMAKE_BINARY_DIR}/palmor-forms.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLIST=${PALMOR_FORMS_DIR}/forms-edge.txt -DSTAMP=${stamp}
            -P ${PALMOR_FORMS_DIR}/PalmorFormsCheck.cmake
    DEPENDS ${windows} ${PALMOR_FORMS_DIR}/forms-edge.txt ${PALMOR_FORMS_DIR}/PalmorFormsCheck.cmake
    COMMENT "Checking the windows for SQL and globals"
    VERBATIM)
  add_custom_target(palmor_forms_check ALL DEPENDS ${stamp})
endfunction()
