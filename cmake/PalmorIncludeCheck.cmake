# Run as a build step of each rules library (see PalmorLayers.cmake):
#   cmake -DLIBRARY=name -DFILES=list-file -DFORBIDDEN=headers-file -DROOT=source-dir -DSTAMP=file -P ...
# Fails when a file of the library's folder includes a header a rule may not: Qt Widgets, Qt Print
# Support or QtGui's window classes, or the toolkit, the report windows, a forms folder, the shell
# or the program's wiring.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${FILES} files)
file(STRINGS ${FORBIDDEN} forbidden)

set(errors "")
foreach(f IN LISTS files)
  if(NOT EXISTS "${f}")
    continue()
  endif()
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    set(why "")
    get_filename_component(name "${header}" NAME)
    if(header MATCHES "^Qt(Widgets|PrintSupport)(/|$)")
      set(why "Qt ${CMAKE_MATCH_1}")
    elseif(header MATCHES "^QtGui/(.*)$" AND CMAKE_MATCH_1 IN_LIST forbidden)
      set(why "a window class of QtGui")
    elseif(NOT header MATCHES "/" AND name IN_LIST forbidden)
      set(why "a widget, print or window class")
    elseif(header MATCHES "^platform/(ui|report/ui)/")
      set(why "the form toolkit or the report windows")
    elseif(header MATCHES "(^|/)forms/" OR header MATCHES "^documents/form/")
      set(why "a forms folder")
    elseif(header MATCHES "^(shell|app)/")
      set(why "the ${CMAKE_MATCH_1}")
    endif()
    if(why)
      file(RELATIVE_PATH shown ${ROOT} ${f})
      list(APPEND errors "${shown}: ${LIBRARY} is a rules library and includes <${header}> (${why})")
    endif()
  endforeach()
endforeach()

if(errors)
  file(REMOVE ${STAMP})
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Layer check:\n  ${text}\nA rule has no windows: they go in its subsystem's forms/ folder, "
                      "and a rule reports through ShowMessage (core/messages.h).")
endif()
file(TOUCH ${STAMP})
