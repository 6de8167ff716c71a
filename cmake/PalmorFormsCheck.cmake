# Run as a build step (see PalmorForms.cmake):
#   cmake -DROOT=source-dir -DLIST=forms-edge.txt -DSTAMP=file -P PalmorFormsCheck.cmake
# Fails when a window file (a forms/ folder or documents/form) includes core/globals.h, opens the
# books itself (OpenBooks()) or holds SQL text, unless the list names it as "edge": the start-up
# windows that open the books.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${LIST} entries REGEX "^edge ")
set(edge "")
foreach(e IN LISTS entries)
  string(REGEX REPLACE "^edge +(.*)$" "\\1" path "${e}")
  list(APPEND edge "${path}")
endforeach()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/*.cpp ${ROOT}/src/*.h)
# An SQL statement in a string literal: upper-case keywords, so captions ("Select a product") pass.
set(sql_text "\"[^\"]*(SELECT [^\"]* FROM |SELECT [^\"]*FROM [A-Za-z]|INSERT INTO |DELETE FROM |UPDATE [A-Za-z0-9_]+ SET )|\"SELECT ")

set(errors "")
foreach(f IN LISTS files)
  if(NOT f MATCHES "^src/(.*/)?forms/" AND NOT f MATCHES "^src/documents/form/")
    continue()
  endif()
  if(f IN_LIST edge)
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} g REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]core/globals\\.h[>\"]")
  file(STRINGS ${ROOT}/${f} s REGEX "${sql_text}")
  file(STRINGS ${ROOT}/${f} o REGEX "OpenBooks[ \t]*\\(")
  if(g)
    list(APPEND errors "${f}: a window includes core/globals.h, but it is handed its books")
  endif()
  if(o)
    list(APPEND errors "${f}: a window opens the books, but it is handed them")
  endif()
  if(s)
    list(GET s 0 first)
    string(STRIP "${first}" first)
    list(APPEND errors "${f}: a window holds SQL (${first}), which belongs in its folder's rules")
  endif()
endforeach()
foreach(f IN LISTS edge)
  if(NOT EXISTS ${ROOT}/${f})
    list(APPEND errors "${f}: listed as \"edge\" but gone: take its line out of the list")
  endif()
endforeach()

if(errors)
  file(REMOVE ${STAMP})
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Window check:\n  ${text}\nWindows call rules and look-ups (masters/lookup.h); only the "
                      "start-up windows named \"edge\" in cmake/forms-edge.txt open the books themselves.")
endif()
file(TOUCH ${STAMP})
