# Run as a build step (see PalmorForms.cmake):
#   cmake -DROOT=source-dir -DLIST=forms-edge.txt -DSTAMP=file -P PalmorFormsCheck.cmake
# Fails when a window file (a forms/ folder or documents/form) includes core/globals.h or holds
# SQL text, unless the list names it: "edge" for the start-up windows that open the books, "globals"
# or "sql" for the files still to move. Those two kinds only shrink: a listed file that no longer
# offends fails the check until its line is taken out.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${LIST} entries REGEX "^(edge|globals|sql) ")
set(edge "")
set(globals "")
set(sql "")
foreach(e IN LISTS entries)
  string(REGEX REPLACE "^([a-z]+) +(.*)$" "\\1" kind "${e}")
  string(REGEX REPLACE "^([a-z]+) +(.*)$" "\\2" path "${e}")
  list(APPEND ${kind} "${path}")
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
  if(g AND NOT f IN_LIST globals)
    list(APPEND errors "${f}: a window includes core/globals.h; it is handed its books")
  elseif(NOT g AND f IN_LIST globals)
    list(APPEND errors "${f}: no longer includes core/globals.h; take its \"globals\" line out of the list")
  endif()
  if(s AND NOT f IN_LIST sql)
    list(GET s 0 first)
    string(STRIP "${first}" first)
    list(APPEND errors "${f}: a window holds SQL (${first}); the query goes in its folder's rules")
  elseif(NOT s AND f IN_LIST sql)
    list(APPEND errors "${f}: holds no SQL any more; take its \"sql\" line out of the list")
  endif()
endforeach()
foreach(kind globals sql)
  foreach(f IN LISTS ${kind})
    if(NOT EXISTS ${ROOT}/${f})
      list(APPEND errors "${f}: listed as \"${kind}\" but gone; take its line out of the list")
    endif()
  endforeach()
endforeach()

if(errors)
  file(REMOVE ${STAMP})
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Window check:\n  ${text}\nWindows call rules and look-ups (masters/lookup.h); only the "
                      "start-up windows named \"edge\" in cmake/forms-edge.txt open the books themselves.")
endif()
file(TOUCH ${STAMP})
