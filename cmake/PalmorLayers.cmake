# Layer checks. Every library under src/ takes its role from its folder, and a role may link only
# the roles below it:
#
#   rules    (the rest of src/: platform/db, platform/text, the report engine, core, masters, ...)
#            rules only; no Qt Widgets or Qt Print Support, not even through another library
#   setup    rules
#   toolkit  (platform/ui, platform/report/ui) rules, toolkit
#   forms    (*/forms, documents/form) rules, toolkit, forms
#   shell    rules, toolkit, forms
#   app      anything
#
# Within the roles the folders are ranked (PALMOR_RANKS below): a rules, toolkit or forms library
# links only its own rank and those below, and nothing but the shell and the app links a leaf
# folder's libraries (PALMOR_LEAF_FOLDERS).
#
# The tests of a rules or setup folder (tests/<folder>) link as their folder does, with the
# widget-free test support, so the linker refuses a rule that calls a window. No two palmor_
# libraries may link each other, directly or around a cycle. A build step reads each library's
# #includes before it compiles (PalmorIncludeCheck.cmake): every include spelled out, a header of
# src/ only from the library's own folder or a library it links, and in a rules folder no widget,
# print, window, toolkit, forms, shell or app header.
#
# The checks run once every target is known: palmor_check_layers() at the end of the top-level
# CMakeLists.txt.

set(PALMOR_LAYERS_DIR ${CMAKE_CURRENT_LIST_DIR})

# The ranks of the folders of src/, lowest first. A folder takes the rank of the longest entry that
# is it or holds it (masters/bom: "masters"; documents/grn-valued: "documents"); a forms folder
# (<folder>/forms) takes its folder's rank and documents/form the store's ("documents/store": the shared
# form knows no family, so the families' forms and the bill block's link it); the toolkit ranks with
# the platform. A new rules folder that must rank apart from the folder holding it gets a
# line of its own, as the documents' shared rules at 5. A folder that no entry holds fails the check
# until it gets one.
set(PALMOR_RANKS
  platform         1
  core             2
  masters          3
  documents/store  4
  documents/bom    5  # the documents' shared rules, below the families that use them
  documents        6  # the families: documents/grn, gdn, grn-valued, grn-process, grn-return, dc, dc-process
  production       6
  adjustments      6
  reports          7
  merge            8)
# Leaves: they may link any rank below them, and only the shell, the app and their own folder's
# libraries link them.
set(PALMOR_LEAF_FOLDERS suite-library)

# Qt modules no rule may reach.
set(PALMOR_WIDGET_MODULES Qt6::Widgets Qt6::PrintSupport Qt6::OpenGLWidgets Qt6::SvgWidgets Qt6::QuickWidgets)

# QtGui's window-system and user-interface classes; the rest of QtGui (images, painters, PDF) is
# fine for a rule.
set(PALMOR_GUI_WINDOW_HEADERS QAction QActionGroup QClipboard QCursor QDesktopServices QDrag
    QFileSystemModel QGuiApplication QInputMethod QOffscreenSurface QOpenGLWindow QPaintDeviceWindow
    QRasterWindow QScreen QSessionManager QShortcut QStyleHints QUndoCommand QUndoGroup QUndoStack
    QVulkanWindow QWindow)

# The role of a folder of src/ (or of tests/, which mirrors it); empty when it gives none.
function(palmor_folder_role dir out)
  if(dir MATCHES "(^|/)forms$" OR dir STREQUAL "documents/form")
    set(role forms)
  elseif(dir STREQUAL "platform/ui" OR dir STREQUAL "platform/report/ui")
    set(role toolkit)
  elseif(dir STREQUAL "shell" OR dir STREQUAL "app" OR dir STREQUAL "setup")
    set(role ${dir})
  elseif(dir IN_LIST PALMOR_SRC_DIRS)
    set(role rules)
  else()
    set(role "")
  endif()
  set(${out} ${role} PARENT_SCOPE)
endfunction()

# The rank of a folder of src/ and the entry of PALMOR_RANKS that gives it ("" for none: the shell,
# the app and setup stand above the ranks, by role).
function(palmor_folder_rank dir out entry_out)
  palmor_folder_role("${dir}" role)
  set(rank "")
  set(entry "")
  if(role MATCHES "^(rules|toolkit|forms)$")
    string(REGEX REPLACE "/forms$" "" ranked "${dir}")
    if(ranked STREQUAL "documents/form")
      set(ranked documents/store)
    endif()
    set(ranks ${PALMOR_RANKS})
    while(ranks)
      list(POP_FRONT ranks folder level)
      string(LENGTH "${folder}" len)
      string(LENGTH "${entry}" best)
      if((ranked STREQUAL folder OR ranked MATCHES "^${folder}/") AND len GREATER best)
        set(rank ${level})
        set(entry ${folder})
      endif()
    endwhile()
    foreach(leaf IN LISTS PALMOR_LEAF_FOLDERS)
      if(ranked STREQUAL leaf OR ranked MATCHES "^${leaf}/")
        set(rank 1000)
        set(entry ${leaf})
      endif()
    endforeach()
  endif()
  set(${out} "${rank}" PARENT_SCOPE)
  set(${entry_out} "${entry}" PARENT_SCOPE)
endfunction()

# The roles a role may link.
function(_palmor_allowed_roles role out)
  if(role STREQUAL "rules")
    set(allowed rules)
  elseif(role STREQUAL "setup")
    set(allowed rules setup)
  elseif(role STREQUAL "toolkit")
    set(allowed rules toolkit)
  elseif(role STREQUAL "forms")
    set(allowed rules toolkit forms)
  elseif(role STREQUAL "shell")
    set(allowed rules toolkit forms shell)
  else()
    set(allowed rules setup toolkit forms shell app)
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# A library may still say what it is; the folder decides, and a word against it is an error.
function(palmor_rules_library target)
  set_property(GLOBAL APPEND PROPERTY PALMOR_DECLARED_ROLES "${target}=rules")
endfunction()
function(palmor_forms_library target)
  set_property(GLOBAL APPEND PROPERTY PALMOR_DECLARED_ROLES "${target}=forms")
endfunction()

# The folder of `target` relative to `base`, or "" when it is not under it.
function(_palmor_folder_under target base out)
  get_target_property(src ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${base} ${src})
  if(rel MATCHES "^\\.\\." OR rel STREQUAL "" OR IS_ABSOLUTE "${rel}")
    set(rel "")
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# Every library or executable defined in `dir` and the folders below it.
function(_palmor_targets_in dir out)
  set(found "")
  set(queue ${dir})
  while(queue)
    list(POP_FRONT queue current)
    get_property(targets DIRECTORY ${current} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "LIBRARY$|^EXECUTABLE$")
        list(APPEND found ${t})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${current} PROPERTY SUBDIRECTORIES)
    list(APPEND queue ${subdirs})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The targets `target` links directly (link-only wrappers removed).
function(_palmor_direct_links target out)
  set(links "")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  set(result "")
  foreach(l IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
    if(TARGET ${l})
      get_target_property(aliased ${l} ALIASED_TARGET)
      if(aliased)
        set(l ${aliased})
      endif()
      list(APPEND result ${l})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every library `target` links, directly or through others.
function(_palmor_linked_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    _palmor_direct_links(${current} links)
    list(APPEND queue ${links})
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the build of `target` when a source of its folder includes a header it may not (see
# PalmorIncludeCheck.cmake); `reach` lists the folders whose headers it may include.
function(_palmor_include_check target rules reach)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(own "")
  foreach(s IN LISTS sources)
    if(NOT IS_ABSOLUTE "${s}")
      set(s ${dir}/${s})
    endif()
    # Sources of src/ only: generated ones (moc, resources) are the build's own.
    string(FIND "${s}" "${PROJECT_SOURCE_DIR}/src/" at)
    if(at EQUAL 0 AND EXISTS "${s}" AND s MATCHES "\\.(h|hpp|cpp)$")
      list(APPEND own ${s})
    endif()
  endforeach()
  if(NOT own)
    return() # a library of generated sources only (Qt's resources)
  endif()
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
  list(APPEND files ${own})
  list(REMOVE_DUPLICATES files)
  set(work ${CMAKE_BINARY_DIR}/layers)
  string(REPLACE ";" "\n" lines "${files}")
  file(CONFIGURE OUTPUT ${work}/${target}.files CONTENT "${lines}\n" @ONLY)
  string(REPLACE ";" "\n" lines "${reach}")
  file(CONFIGURE OUTPUT ${work}/${target}.reach CONTENT "${lines}\n" @ONLY)
  add_custom_command(OUTPUT ${work}/${target}.checked
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${target} -DRULES=${rules} -DFILES=${work}/${target}.files
            -DREACH=${work}/${target}.reach -DFOLDERS=${work}/folders.txt
            -DFORBIDDEN=${work}/forbidden-headers.txt -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${work}/${target}.checked
            -P ${PALMOR_LAYERS_DIR}/PalmorIncludeCheck.cmake
    DEPENDS ${files} ${work}/${target}.files ${work}/${target}.reach ${work}/folders.txt
            ${work}/forbidden-headers.txt ${PALMOR_LAYERS_DIR}/PalmorIncludeCheck.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${work}/${target}.checked)
  add_dependencies(${target} ${target}_includes)
endfunction()

# The class headers of Qt Widgets and Qt Print Support, and QtGui's window headers, one a line.
function(_palmor_write_forbidden_headers)
  set(names ${PALMOR_GUI_WINDOW_HEADERS})
  foreach(module Widgets PrintSupport)
    if(NOT TARGET Qt6::${module})
      continue()
    endif()
    get_target_property(incs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(inc IN LISTS incs)
      if(inc MATCHES "/Qt${module}$" AND IS_DIRECTORY ${inc})
        # Class headers (QMessageBox) and the files they stand for (qmessagebox.h).
        file(GLOB headers RELATIVE ${inc} ${inc}/Q* ${inc}/q*.h)
        list(FILTER headers EXCLUDE REGEX "^Q.*\\.")
        list(APPEND names ${headers})
      endif()
    endforeach()
  endforeach()
  # QtGui's window classes by their files too (qwindow.h), as Widgets' are.
  foreach(name IN LISTS PALMOR_GUI_WINDOW_HEADERS)
    string(TOLOWER "${name}.h" file)
    list(APPEND names ${file})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  string(REPLACE ";" "\n" text "${names}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers/forbidden-headers.txt CONTENT "${text}\n" @ONLY)
endfunction()

# Depth-first walk for a cycle among `targets`; the first found is kept as a path in
# PALMOR_CYCLE ("a -> b -> a").
function(_palmor_visit node path targets)
  get_property(state GLOBAL PROPERTY PALMOR_VISIT_${node})
  get_property(cycle GLOBAL PROPERTY PALMOR_CYCLE)
  if(state STREQUAL "done" OR cycle)
    return()
  endif()
  if(state STREQUAL "open")
    list(FIND path ${node} from)
    list(SUBLIST path ${from} -1 loop)
    list(APPEND loop ${node})
    string(REPLACE ";" " -> " loop "${loop}")
    set_property(GLOBAL PROPERTY PALMOR_CYCLE "${loop}")
    return()
  endif()
  set_property(GLOBAL PROPERTY PALMOR_VISIT_${node} open)
  _palmor_direct_links(${node} links)
  foreach(l IN LISTS links)
    if(l IN_LIST targets)
      _palmor_visit(${l} "${path};${node}" "${targets}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY PALMOR_VISIT_${node} done)
endfunction()

function(_palmor_find_cycle targets out)
  set_property(GLOBAL PROPERTY PALMOR_CYCLE "")
  foreach(t IN LISTS targets)
    set_property(GLOBAL PROPERTY PALMOR_VISIT_${t} "")
  endforeach()
  foreach(t IN LISTS targets)
    _palmor_visit(${t} "" "${targets}")
  endforeach()
  get_property(cycle GLOBAL PROPERTY PALMOR_CYCLE)
  set(${out} "${cycle}" PARENT_SCOPE)
endfunction()

function(palmor_check_layers)
  set(src ${PROJECT_SOURCE_DIR}/src)
  set(tests ${PROJECT_SOURCE_DIR}/tests)
  set(failed FALSE)

  # Roles of the program's libraries and executables.
  set(program "")
  foreach(dir IN LISTS PALMOR_SRC_DIRS)
    if(EXISTS ${src}/${dir}/CMakeLists.txt)
      _palmor_targets_in(${src}/${dir} found)
      list(APPEND program ${found})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES program)
  set(libraries "")
  foreach(t IN LISTS program)
    _palmor_folder_under(${t} ${src} dir)
    palmor_folder_role("${dir}" role)
    get_target_property(type ${t} TYPE)
    if(NOT role)
      if(type MATCHES "LIBRARY$")
        message(SEND_ERROR "Layer check: ${t} is a library in src/${dir}, a folder that gives no role; "
                           "add the folder to PALMOR_SRC_DIRS or move the library.")
        set(failed TRUE)
      endif()
      continue()
    endif()
    set_property(GLOBAL PROPERTY PALMOR_ROLE_${t} ${role})
    set_property(GLOBAL PROPERTY PALMOR_FOLDER_${t} ${dir})
    if(type MATCHES "LIBRARY$")
      list(APPEND libraries ${t})
    endif()
  endforeach()
  get_property(declared GLOBAL PROPERTY PALMOR_DECLARED_ROLES)
  foreach(d IN LISTS declared)
    string(REPLACE "=" ";" d "${d}")
    list(GET d 0 t)
    list(GET d 1 said)
    get_property(role GLOBAL PROPERTY PALMOR_ROLE_${t})
    if(NOT role STREQUAL said)
      message(SEND_ERROR "Layer check: ${t} says it is ${said}, but its folder makes it ${role}.")
      set(failed TRUE)
    endif()
  endforeach()

  # The tests of a rules or setup folder, and what they build besides (probes, fixtures): they may
  # link setup too, which makes their installations.
  set(tests_checked "")
  foreach(dir IN LISTS PALMOR_SRC_DIRS)
    palmor_folder_role("${dir}" role)
    if(PALMOR_BUILD_TESTS AND EXISTS ${tests}/${dir}/CMakeLists.txt AND role MATCHES "^(rules|setup)$")
      get_property(targets DIRECTORY ${tests}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(type MATCHES "LIBRARY$|^EXECUTABLE$")
          list(APPEND tests_checked ${t})
        endif()
      endforeach()
    endif()
  endforeach()

  foreach(t IN LISTS program tests_checked)
    if(t IN_LIST tests_checked)
      set(role "test of a widget-free folder")
      set(allowed rules setup)
    else()
      get_property(role GLOBAL PROPERTY PALMOR_ROLE_${t})
      if(NOT role)
        continue()
      endif()
      _palmor_allowed_roles(${role} allowed)
    endif()
    _palmor_linked_closure(${t} closure)
    foreach(l IN LISTS closure)
      if(NOT "toolkit" IN_LIST allowed AND l IN_LIST PALMOR_WIDGET_MODULES)
        message(SEND_ERROR "Layer check: ${t} (${role}) reaches ${l}; "
                           "a rule has no windows: they go in its subsystem's forms/ folder.")
        set(failed TRUE)
      endif()
      get_property(lrole GLOBAL PROPERTY PALMOR_ROLE_${l})
      if(lrole AND NOT lrole IN_LIST allowed)
        list(JOIN allowed ", " shown)
        set(hint "")
        if(lrole MATCHES "^(shell|app)$")
          set(hint " A form reaches the main window through AppFrame (core/forms/appframe.h).")
        endif()
        message(SEND_ERROR "Layer check: ${t} (${role}) reaches ${l} (${lrole}), which it may not; "
                           "it may link ${shown}.${hint}")
        set(failed TRUE)
      endif()
    endforeach()
  endforeach()

  # Ranks: no link to a folder ranked above, none into a leaf from outside it.
  foreach(t IN LISTS program)
    get_property(role GLOBAL PROPERTY PALMOR_ROLE_${t})
    get_property(dir GLOBAL PROPERTY PALMOR_FOLDER_${t})
    if(NOT role)
      continue()
    endif()
    palmor_folder_rank("${dir}" rank entry)
    if(role MATCHES "^(rules|toolkit|forms)$" AND NOT rank)
      message(SEND_ERROR "Layer check: src/${dir} has no rank; give it one in PALMOR_RANKS (cmake/PalmorLayers.cmake).")
      set(failed TRUE)
      continue()
    endif()
    _palmor_direct_links(${t} links)
    foreach(l IN LISTS links)
      get_property(ldir GLOBAL PROPERTY PALMOR_FOLDER_${l})
      if(NOT ldir)
        continue()
      endif()
      palmor_folder_rank("${ldir}" lrank lentry)
      if(lentry IN_LIST PALMOR_LEAF_FOLDERS AND NOT entry STREQUAL lentry AND NOT role MATCHES "^(shell|app)$")
        message(SEND_ERROR "Layer check: ${t} (src/${dir}) links ${l} of src/${lentry}, a leaf: "
                           "only the shell, the app and the tests link it.")
        set(failed TRUE)
      elseif(rank AND lrank AND lrank GREATER rank)
        message(SEND_ERROR "Layer check: ${t} (src/${dir}, rank ${rank}: ${entry}) links ${l} (src/${ldir}, "
                           "rank ${lrank}: ${lentry}), a higher rank. Move what it needs to its rank or below "
                           "(PALMOR_RANKS in cmake/PalmorLayers.cmake).")
        set(failed TRUE)
      endif()
    endforeach()
  endforeach()

  _palmor_find_cycle("${libraries}" cycle)
  if(cycle)
    message(SEND_ERROR "Layer check: the libraries link in a cycle: ${cycle}.")
    set(failed TRUE)
  endif()

  # The includes: each library reaches the headers of its own folder and of the libraries it links.
  _palmor_write_forbidden_headers()
  set(folders "")
  foreach(t IN LISTS libraries)
    get_property(dir GLOBAL PROPERTY PALMOR_FOLDER_${t})
    list(APPEND folders ${dir})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  string(REPLACE ";" "\n" text "${folders}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers/folders.txt CONTENT "${text}\n" @ONLY)
  foreach(t IN LISTS libraries)
    get_property(role GLOBAL PROPERTY PALMOR_ROLE_${t})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_property(reach GLOBAL PROPERTY PALMOR_FOLDER_${t})
    _palmor_linked_closure(${t} closure)
    foreach(l IN LISTS closure)
      get_property(ldir GLOBAL PROPERTY PALMOR_FOLDER_${l})
      if(ldir)
        list(APPEND reach ${ldir})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES reach)
    if(role STREQUAL "rules")
      _palmor_include_check(${t} ON "${reach}")
    else()
      _palmor_include_check(${t} OFF "${reach}")
    endif()
  endforeach()

  if(failed)
    message(FATAL_ERROR "The layer check failed (cmake/PalmorLayers.cmake).")
  endif()
endfunction()

# -Werror for every target of src/ (not the tests or the benchmarks): CI builds with PALMOR_WERROR.
function(palmor_src_warnings_as_errors)
  foreach(dir IN LISTS PALMOR_SRC_DIRS)
    if(EXISTS ${PROJECT_SOURCE_DIR}/src/${dir}/CMakeLists.txt)
      _palmor_targets_in(${PROJECT_SOURCE_DIR}/src/${dir} found)
      foreach(t IN LISTS found)
        get_target_property(type ${t} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
          target_compile_options(${t} PRIVATE -Werror)
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
