# Test programs compile without optimisation and with line tables only: they
# are built far more often than they run long, and they make up most of a
# clean build. The code under test keeps the build type's flags.
set(QL_TEST_COMPILE_OPTIONS -O0 -g1)
# Where the shared test programs' main() and registering header live.
set(QL_TEST_PROGRAM_DIR ${CMAKE_CURRENT_LIST_DIR}/testprogram)
set(QL_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../lib/tests/support)
set(QL_TEST_UNITY_BATCH_SIZE 12 CACHE STRING "Most test sources in one unity batch of a test program")

# ql_add_tests(<folder-prefix> LIBS <libs...> [CORE_LIBS <libs...>] [CORE_TESTS <names...>]
#              [APART <names...>])
# Every tst_<name>.cpp in the calling folder becomes a Qt Test test case,
# registered with CTest as <folder-prefix>_<name> and run offscreen.
#
# The test cases of a folder share one program, <folder-prefix>_tests, that
# runs the case named by its first argument (cmake/testprogram): its sources
# are compiled and linked once instead of once per case, while every case
# still runs in a process of its own. A test that runs without a GUI (its
# source uses QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN), or one named in
# CORE_TESTS (it paints, so it needs Qt Gui, but no widget), goes into
# <folder-prefix>_coretests instead when the folder gives CORE_LIBS: that
# program links CORE_LIBS alone and is held to the core check. The folder's
# helpers (testutil*.cpp) are part of the UI program; the core program has
# those named testutil*core.cpp.
#
# A test whose source defines its own main() (no QTEST_*MAIN line) is a
# program of its own, <folder-prefix>_<name>, with the helpers of its kind.
# So is one named in APART, which links differently from its folder: it
# starts with LIBS and no helper, and the folder sets what it links.
#
# The test sources of one program are linked together: names with external
# linkage (a class, a global, an extern "C" callback) must differ between
# them, and what a source exports is there for the other tests of its
# program as well. ql_test_target(<var> <folder-prefix>_<name>) gives the program a test is
# built in, for the folder's own additions (a library, a dependency).
function(ql_add_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;CORE_LIBS;CORE_TESTS;APART" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testutil*.cpp)
  # Helpers that need no widget (testutil*core.cpp) serve the core tests too.
  file(GLOB core_helper_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testutil*core.cpp)
  set(test_definitions
    QL_SOURCE_DATA_DIR="${QL_SOURCE_DATA_DIR}"
    QL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QL_BINARY_DIR="${CMAKE_BINARY_DIR}/bin")
  foreach(name ${ARG_CORE_TESTS} ${ARG_APART})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tst_${name}.cpp)
      message(FATAL_ERROR "ql_add_tests: ${name} is named, but there is no tst_${name}.cpp")
    endif()
  endforeach()

  set(ui_tests)
  set(core_tests)
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "^tst_" "" name ${name})
    file(STRINGS ${src} main_macro REGEX "^QTEST_(MAIN|GUILESS_MAIN|APPLESS_MAIN)\\(")
    set(core FALSE)
    if(ARG_CORE_LIBS AND (main_macro MATCHES "^QTEST_(GUILESS|APPLESS)_MAIN" OR name IN_LIST ARG_CORE_TESTS))
      set(core TRUE)
    endif()
    if(name IN_LIST ARG_APART)
      _ql_add_test_program(${prefix} ${prefix}_${name} "" "${src}" "${ARG_LIBS}" FALSE FALSE)
    elseif(NOT main_macro)
      if(core)
        _ql_add_test_program(${prefix} ${prefix}_${name} "${core_helper_sources}" "${src}" "${ARG_CORE_LIBS}" TRUE FALSE)
      else()
        _ql_add_test_program(${prefix} ${prefix}_${name} "${helper_sources}" "${src}" "${ARG_LIBS}" FALSE FALSE)
      endif()
    elseif(core)
      list(APPEND core_tests ${src})
    else()
      list(APPEND ui_tests ${src})
    endif()
  endforeach()

  if(ui_tests)
    _ql_add_test_program(${prefix} ${prefix}_tests "${helper_sources}" "${ui_tests}" "${ARG_LIBS}" FALSE TRUE)
  endif()
  if(core_tests)
    _ql_add_test_program(${prefix} ${prefix}_coretests "${core_helper_sources}" "${core_tests}" "${ARG_CORE_LIBS}" TRUE TRUE)
  endif()
endfunction()

# One test program and its CTest tests (see ql_add_tests). A shared program
# gets the registering header and the main() that picks a test; a program of
# its own keeps the main() its source defines.
function(_ql_add_test_program prefix target helper_sources test_sources libs core shared)
  add_executable(${target} ${test_sources} ${helper_sources})
  target_link_libraries(${target} PRIVATE Qt6::Test ${libs})
  # Host code under test exports its routines to test plug-ins, as the program does.
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(${target} PRIVATE ${test_definitions})
  target_compile_options(${target} PRIVATE ${QL_TEST_COMPILE_OPTIONS})
  if(core)
    ql_core_target(${target})
  endif()
  if(shared)
    target_sources(${target} PRIVATE ${QL_TEST_PROGRAM_DIR}/qltestmain.cpp)
    target_include_directories(${target} PRIVATE ${QL_TEST_PROGRAM_DIR})
    target_compile_definitions(${target} PRIVATE QL_TEST_PREFIX="${prefix}")
    target_compile_options(${target} PRIVATE -include ${QL_TEST_PROGRAM_DIR}/qltestprogram.h)
    if(QL_UNITY)
      _ql_test_batches(${target} ${test_sources})
    endif()
  endif()

  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "^tst_" "" name ${name})
    set(test ${prefix}_${name})
    if(shared)
      add_test(NAME ${test} COMMAND ${target} ${name})
    else()
      add_test(NAME ${test} COMMAND ${target})
    endif()
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QL_DATA_DIR=${QL_SOURCE_DATA_DIR}"
      TIMEOUT 300)
    set_property(GLOBAL PROPERTY QL_TEST_TARGET_${test} ${target})
  endforeach()
endfunction()

# _ql_test_batches(<target> <test sources...>)
# Compiles the test sources of a shared program in unity batches, most of a
# test's compile time being the parse of the headers it shares with the
# others. Two sources go into one batch only when the names they define at
# the top level of the file (functions, variables, classes and macros,
# column 0, their own and those of the folder's headers they include) differ,
# since an unnamed namespace of one batch is one namespace; a clash the scan
# does not see stops the build with the two definitions.
function(_ql_test_batches target)
  set(batch_count 0)
  foreach(src ${ARGN})
    _ql_test_defined_names(names origins ${src})
    set(batch 0)
    while(batch LESS batch_count)
      set(clash FALSE)
      foreach(name origin IN ZIP_LISTS names origins)
        if(DEFINED batch_${batch}_${name} AND NOT batch_${batch}_${name} STREQUAL origin)
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash AND batch_${batch}_size LESS QL_TEST_UNITY_BATCH_SIZE)
        break()
      endif()
      math(EXPR batch "${batch} + 1")
    endwhile()
    if(batch EQUAL batch_count)
      math(EXPR batch_count "${batch_count} + 1")
      set(batch_${batch}_size 0)
    endif()
    foreach(name origin IN ZIP_LISTS names origins)
      set(batch_${batch}_${name} ${origin})
    endforeach()
    math(EXPR batch_${batch}_size "${batch_${batch}_size} + 1")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${target}_${batch})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# The names a test source defines at column 0, and those of the headers of
# its folder and of the shared test support it includes, in <names>, with the file that defines each in
# <origins> (a header's names are one definition wherever it is included):
# the name before the first "(", "=", "{", ";" or "[" of a line that
# declares something, a class's name, a macro's name. Qualified names
# (members defined outside their class) do not count.
function(_ql_test_defined_names names_var origins_var src)
  get_filename_component(dir ${src} DIRECTORY)
  # The source and the headers it reads from these folders, at any depth.
  set(files)
  set(pending ${src})
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST files)
      continue()
    endif()
    list(APPEND files ${file})
    file(STRINGS ${file} includes REGEX "^#[ \t]*include[ \t]*\"[^\"]+\\.h\"")
    foreach(include ${includes})
      string(REGEX REPLACE "^#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" include "${include}")
      foreach(include_dir ${dir} ${QL_TEST_SUPPORT_DIR})
        if(EXISTS ${include_dir}/${include})
          list(APPEND pending ${include_dir}/${include})
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(names)
  set(origins)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[A-Za-z_#]")
    foreach(line IN LISTS lines)
      set(name)
      if(line MATCHES "^#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        set(name ${CMAKE_MATCH_1})
      elseif(line MATCHES "^(#|namespace|using|QTEST_|Q_|public|private|protected|extern \"C\" {)")
      elseif(line MATCHES "^(class|struct|union|enum class|enum)[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        set(name ${CMAKE_MATCH_2})
      else()
        string(REGEX MATCH "^[^(=;{[]*" head "${line}")
        if(NOT head STREQUAL line AND NOT head MATCHES "(::[ \t]*~?[A-Za-z0-9_]*[ \t]*$|operator)"
           AND head MATCHES "^[A-Za-z_][A-Za-z0-9_:<>,&* \t]*[&* \t]([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
          set(name ${CMAKE_MATCH_1})
        endif()
      endif()
      if(name AND NOT name IN_LIST names)
        list(APPEND names ${name})
        list(APPEND origins ${file})
      endif()
    endforeach()
  endforeach()
  set(${names_var} ${names} PARENT_SCOPE)
  set(${origins_var} ${origins} PARENT_SCOPE)
endfunction()

# ql_test_target(<var> <test>)
# The program the CTest test <test> (<folder-prefix>_<name>) is built in.
function(ql_test_target var test)
  get_property(target GLOBAL PROPERTY QL_TEST_TARGET_${test})
  if(NOT target)
    message(FATAL_ERROR "ql_test_target: no test named ${test}")
  endif()
  set(${var} ${target} PARENT_SCOPE)
endfunction()

# Headers most of a library's sources read, by the Qt modules it links.
set(QL_LIB_PCH_CORE <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QByteArray>
  <QList> <QHash> <QMap> <QObject> <QSqlQuery> <functional> <memory> <vector>)
set(QL_LIB_PCH_WIDGETS <QWidget> <QDialog> <QLabel> <QLineEdit> <QComboBox> <QPushButton>
  <QLayout> <QMessageBox> <QPainter>)

# ql_links_qt_module(<out-var> <target> <Qt module target> [EVERY_LINK])
# Whether <target> links the given Qt module, directly or through the
# libraries it links (their interface), at configure time. With EVERY_LINK
# the private links of every library on the way count as well: a shared
# library that links the module privately still loads it. <out-var>_PATH
# is set to the chain of targets that leads to the module.
function(ql_links_qt_module out target module)
  cmake_parse_arguments(ARG "EVERY_LINK" "" "" ${ARGN})
  set(pending ${target})
  set(visited)
  set(found FALSE)
  set(via_${target} ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST visited)
      continue()
    endif()
    list(APPEND visited ${current})
    if(current STREQUAL module)
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    set(links)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND links ${aliased})
    else()
      get_target_property(imported ${current} IMPORTED)
      if(NOT imported AND (current STREQUAL target OR ARG_EVERY_LINK))
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND links ${iface})
      endif()
    endif()
    foreach(link ${links})
      # $<LINK_ONLY:X> and similar wrappers still name X; "::@(...)" marks
      # where a link was added from another folder and names nothing.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^::@")
        continue()
      endif()
      if(NOT DEFINED via_${link})
        set(via_${link} ${via_${current}} ${link})
      endif()
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
  if(found)
    string(REPLACE ";" " -> " path "${via_${module}}")
    set(${out}_PATH "${path}" PARENT_SCOPE)
  else()
    set(${out}_PATH "" PARENT_SCOPE)
  endif()
endfunction()

# ql_core_target(<target>...)
# Marks libraries that hold logic only: they build and run without Qt
# Widgets, so that their tests need no display. ql_check_core_targets holds
# them to it.
function(ql_core_target)
  set_property(GLOBAL APPEND PROPERTY QL_CORE_TARGETS ${ARGN})
endfunction()

# ql_check_core_targets()
# Fails the configuration when a target marked by ql_core_target reaches Qt
# Widgets through anything it links, publicly or privately, at any depth.
# Run once every folder has been added.
function(ql_check_core_targets)
  get_property(targets GLOBAL PROPERTY QL_CORE_TARGETS)
  foreach(target ${targets})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "ql_check_core_targets: ${target} is marked as core but is no target")
    endif()
    ql_links_qt_module(widgets ${target} Qt6::Widgets EVERY_LINK)
    if(widgets)
      message(FATAL_ERROR "The core target ${target} links Qt Widgets: ${widgets_PATH}. "
        "Logic goes into the core target, windows into its UI target.")
    endif()
  endforeach()
endfunction()

# ql_precompile_libraries(<dir>)
# Every library under <dir> with several sources gets a precompiled header of
# its own, with the widget headers when it links Qt Widgets. Test programs
# are executables and have none.
function(ql_precompile_libraries dir)
  ql_library_targets(targets ${dir} 4)
  foreach(target ${targets})
    get_target_property(pch ${target} PRECOMPILE_HEADERS)
    if(pch)
      continue()
    endif()
    set(headers ${QL_LIB_PCH_CORE})
    ql_links_qt_module(widgets ${target} Qt6::Widgets)
    if(widgets)
      list(APPEND headers ${QL_LIB_PCH_WIDGETS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()

# ql_library_targets(<out-var> <dir> <min-sources>)
# The library targets defined under <dir>, folders below included, that have
# at least <min-sources> C++ sources.
function(ql_library_targets out dir min_sources)
  set(result)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(SHARED|STATIC|OBJECT|MODULE)_LIBRARY$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER_EQUAL min_sources)
      list(APPEND result ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    ql_library_targets(below ${sub} ${min_sources})
    list(APPEND result ${below})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# ql_add_module(<Name> ENTRY <source> CORE <names...> CORE_LIBS <libs...> UI_LIBS <libs...>)
# A plug-in module of the calling folder as three targets:
#  - <Name>Core: object library of the sources named in CORE (each name
#    stands for its .cpp and .h): records, levels, calculations, sheets'
#    data; it links CORE_LIBS and no Qt Widgets (checked);
#  - <Name>Ui: object library of every other source of the folder but the
#    entry source: windows, pages, dialogs, printouts; it links UI_LIBS;
#  - <Name>: the plug-in (loaded by the host at run time, never linked),
#    the entry points in <source> and the objects of both libraries.
# Tests link the object libraries, so that they run the plug-in's own code
# without loading it. The host and the other modules have classes of the
# same names (TConfig, TDialogSettings ...): hidden visibility keeps each
# plug-in's calls bound to its own code; entry points are marked one by one.
function(ql_add_module name)
  cmake_parse_arguments(ARG "" "ENTRY" "CORE;CORE_LIBS;UI_LIBS" ${ARGN})
  file(GLOB ui_sources CONFIGURE_DEPENDS *.cpp *.h *.ui)
  list(REMOVE_ITEM ui_sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_ENTRY})
  ql_named_sources(core_sources "ql_add_module: ${name}" ${ARG_CORE})
  list(REMOVE_ITEM ui_sources ${core_sources})

  add_library(${name}Core OBJECT ${core_sources})
  target_include_directories(${name}Core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}Core PUBLIC ${ARG_CORE_LIBS})
  ql_core_target(${name}Core)

  add_library(${name}Ui OBJECT ${ui_sources})
  target_link_libraries(${name}Ui PUBLIC ${name}Core ${ARG_UI_LIBS})

  add_library(${name} MODULE ${ARG_ENTRY})
  set_target_properties(${name} PROPERTIES PREFIX "")
  # Object libraries hand their objects only to what links them directly.
  target_link_libraries(${name} PRIVATE ${name}Ui ${name}Core)
  # The entry points are the plug-in's only exports, marked with the macro the
  # generated header gives this plug-in.
  generate_export_header(${name} BASE_NAME QL_MODULE EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/qlmodule_export.h)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  foreach(target ${name}Core ${name}Ui ${name})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endforeach()
endfunction()

# ql_unity_libraries(<dir>)
# Every library under <dir> with several sources compiles them in batches of
# QL_UNITY_BATCH_SIZE. A batch is one translation unit: names with internal
# linkage (static functions, unnamed namespaces) must differ between the
# sources of one library. Test programs have one source each and stay apart.
function(ql_unity_libraries dir)
  ql_library_targets(targets ${dir} 3)
  if(targets)
    set_target_properties(${targets} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QL_UNITY_BATCH_SIZE})
  endif()
endfunction()

# ql_bind_locally(<dir>)
# Every shared library and plug-in under <dir> calls its own functions
# directly (-Bsymbolic-functions): the dynamic linker then has no symbol of
# theirs to look up when the program or a plug-in is loaded, which is most
# of what a start costs. Nothing of ours replaces a library's function from
# outside; data (a variable another binary may hold a copy of) still binds
# by the usual rule.
function(ql_bind_locally dir)
  ql_library_targets(targets ${dir} 1)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
    endif()
  endforeach()
endfunction()

# ql_unity_apart(<sources...>)
# Sources of the calling folder that compile on their own in a unity build,
# because a name of internal linkage in them is also defined, differently or
# alike, in another source of the same library.
function(ql_unity_apart)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The sources <name>.cpp and <name>.h of the current folder for each name
# given, in out; `who` names the caller in the error a missing name stops
# the configuration with.
function(ql_named_sources out who)
  set(sources)
  foreach(name ${ARGN})
    file(GLOB parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}.h)
    if(NOT parts)
      message(FATAL_ERROR "${who}: no source named ${name}")
    endif()
    list(APPEND sources ${parts})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# ql_split_ui_sources(<core-var> <ui-var> <names...>)
# The sources of the calling folder in two lists: <ui-var> gets those named
# (each name stands for its .cpp and .h), <core-var> every other one.
function(ql_split_ui_sources core_var ui_var)
  file(GLOB core CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  ql_named_sources(ui ql_split_ui_sources ${ARGN})
  list(REMOVE_ITEM core ${ui})
  set(${core_var} ${core} PARENT_SCOPE)
  set(${ui_var} ${ui} PARENT_SCOPE)
endfunction()
