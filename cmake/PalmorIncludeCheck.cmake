# Run as a build step of each library of src/ (see PalmorLayers.cmake):
#   cmake -DLIBRARY=name -DRULES=ON|OFF -DFILES=list-file -DREACH=folders-file -DFOLDERS=folders-file
#         -DFORBIDDEN=headers-file -DROOT=source-dir -DSTAMP=file -P ...
# Fails when a file of the library's folder
#   - includes what the check cannot read (a macro): every #include names its header;
#   - includes a header of a folder of src/ whose library it does not link (REACH lists its own
#     folder and those of every library it links, directly or not);
#   - in a rules library (RULES), includes Qt Widgets, Qt Print Support, QtGui whole or a window
#     class of QtGui (by class or by file, in any case), or the toolkit, the report windows, a
#     forms folder, the shell or the program's wiring.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${FILES} files)
file(STRINGS ${REACH} reach)
file(STRINGS ${FOLDERS} folders)
file(STRINGS ${FORBIDDEN} forbidden)
list(TRANSFORM forbidden TOLOWER)

# The folder of src/ that holds `header` (the longest that does), or "".
function(folder_of header out)
  set(found "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" len)
    string(LENGTH "${found}" best)
    string(FIND "${header}" "${folder}/" at)
    if(at EQUAL 0 AND len GREATER best)
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Why a rule may not include `header`; "" when it may.
function(refused_in_rules header out)
  set(why "")
  get_filename_component(name "${header}" NAME)
  string(TOLOWER "${name}" lower)
  string(REGEX REPLACE "\\.h$" "" bare "${lower}")
  if(header MATCHES "^Qt(Widgets|PrintSupport)(/|$)")
    set(why "Qt ${CMAKE_MATCH_1}")
  elseif(header MATCHES "^QtGui(/QtGui)?$")
    set(why "the whole of QtGui, its window classes with it")
  elseif(header MATCHES "^QtGui/" AND (lower IN_LIST forbidden OR bare IN_LIST forbidden))
    set(why "a window class of QtGui")
  elseif(NOT header MATCHES "/" AND (lower IN_LIST forbidden OR bare IN_LIST forbidden))
    set(why "a widget, print or window class")
  elseif(header MATCHES "^platform/(ui|report/ui)/")
    set(why "the form toolkit or the report windows")
  elseif(header MATCHES "(^|/)forms/" OR header MATCHES "^documents/form/")
    set(why "a forms folder")
  elseif(header MATCHES "^(shell|app)/")
    set(why "the ${CMAKE_MATCH_1}")
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

set(errors "")
set(rule_errors FALSE)
foreach(f IN LISTS files)
  if(NOT EXISTS "${f}")
    continue()
  endif()
  file(RELATIVE_PATH shown ${ROOT} ${f})
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
      string(STRIP "${line}" line)
      list(APPEND errors "${shown}: `${line}` names no header the check can read: spell the header out")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    if(RULES)
      refused_in_rules("${header}" why)
      if(why)
        list(APPEND errors "${shown}: ${LIBRARY} is a rules library and includes <${header}> (${why})")
        set(rule_errors TRUE)
        continue()
      endif()
    endif()
    if(header MATCHES "/" AND EXISTS "${ROOT}/src/${header}")
      folder_of("${header}" folder)
      if(folder AND NOT folder IN_LIST reach)
        string(CONCAT error "${shown}: ${LIBRARY} includes <${header}> of src/${folder}, whose library it does "
                            "not link: link it (if its rank allows) or move what is needed")
        list(APPEND errors "${error}")
      endif()
    endif()
  endforeach()
endforeach()

if(errors)
  file(REMOVE ${STAMP})
  list(JOIN errors "\n  " text)
  set(hint "")
  if(rule_errors)
    string(CONCAT hint "\nA rule has no windows: they go in its subsystem's forms/ folder, and a rule reports "
                       "through ShowMessage (core/messages.h).")
  endif()
  message(FATAL_ERROR "Layer check:\n  ${text}${hint}")
endif()
file(TOUCH ${STAMP})
