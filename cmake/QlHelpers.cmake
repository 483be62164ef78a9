# Test programs compile without optimisation and with line tables only: they
# are built far more often than they run long, and they make up most of a
# clean build. The code under test keeps the build type's flags.
set(QL_TEST_COMPILE_OPTIONS -O0 -g1)
# Where the shared test programs' main() and registering header live.
set(QL_TEST_PROGRAM_DIR ${CMAKE_CURRENT_LIST_DIR}/testprogram)
set(QL_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../lib/tests/support)
set(QL_TEST_UNITY_GROUP_SIZE 40 CACHE STRING "Most test sources in one unity batch of a test program")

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
  if(QL_UNITY)
    add_executable(${target} ${test_sources})
  else()
    add_executable(${target} ${test_sources} ${helper_sources})
  endif()
  target_link_libraries(${target} PRIVATE Qt6::Test ${libs})
  # Host code under test exports its routines to test plug-ins, as the program does.
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(${target} PRIVATE ${test_definitions})
  target_compile_options(${target} PRIVATE ${QL_TEST_COMPILE_OPTIONS})
  if(core)
    ql_core_target(${target})
  endif()
  if(shared)
    if(NOT QL_UNITY)
      target_sources(${target} PRIVATE ${QL_TEST_PROGRAM_DIR}/qltestmain.cpp)
    endif()
    target_include_directories(${target} PRIVATE ${QL_TEST_PROGRAM_DIR})
    target_compile_definitions(${target} PRIVATE QL_TEST_PREFIX="${prefix}")
    target_compile_options(${target} PRIVATE -include ${QL_TEST_PROGRAM_DIR}/qltestprogram.h)
  endif()
  # The test sources, the folder's helpers and the shared main() compile in
  # unity batches; so does a program of its own with its helpers. A source
  # of several programs (a helper, the shared main()) joins each program's
  # batches through a file of that program's own that includes it, since a
  # source's batch would be one for every target of its folder.
  if(QL_UNITY)
    # Which of the folder's headers each source reads: a header that only
    # one source of the program reads can go into that source's namespace.
    if(shared)
      foreach(src ${test_sources} ${helper_sources})
        _ql_test_local_headers(headers ${src})
        foreach(header ${headers})
          string(MD5 key ${header})
          list(APPEND readers_${key} ${src})
        endforeach()
      endforeach()
    endif()
    set(batched)
    foreach(src ${test_sources})
      set(wrapped FALSE)
      if(shared)
        _ql_test_local_headers(headers ${src})
        set(private)
        foreach(header ${headers})
          string(MD5 key ${header})
          list(LENGTH readers_${key} count)
          _ql_test_header_wrappable(wrappable ${header})
          if(count EQUAL 1 AND wrappable)
            list(APPEND private ${header})
          endif()
        endforeach()
        _ql_test_wrap(wrapped ${target} ${src} "${private}")
      endif()
      if(wrapped)
        list(APPEND batched ${wrapped})
      else()
        list(APPEND batched ${src})
      endif()
    endforeach()
    set(common ${helper_sources})
    if(shared)
      list(APPEND common ${QL_TEST_PROGRAM_DIR}/qltestmain.cpp)
    endif()
    foreach(src ${common})
      get_filename_component(name ${src} NAME)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/${name})
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${src}\"\n")
      target_sources(${target} PRIVATE ${unit})
      set_source_files_properties(${unit} PROPERTIES SKIP_AUTOGEN ON QL_UNITY_SCAN ${src})
      list(APPEND batched ${unit})
    endforeach()
    ql_unity_groups(${target} ${QL_TEST_UNITY_GROUP_SIZE} ${batched})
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

# _ql_test_wrap(<out-var> <target> <test source> <private headers>)
# A test source of a shared program compiles in a namespace of its own inside
# its unity batch, so that its helpers, whatever their names, clash with no
# other test's: a file of the program's own includes first what the source
# includes (so each header is read outside the namespace, and inside it its
# include guard makes it nothing), then the source within the namespace.
# The test class keeps its name in Qt Test's output (the meta-object names it
# as written). A source that must define something at the top level stays as
# it is, batched by the name scan: one that declares a meta-type, specialises
# a template, defines an operator, a qHash() or toString() overload (found by
# argument lookup at the top level), declares an extern or a macro,
# includes conditionally, or names a top-level name with a leading "::".
# The folder's headers in <private headers> (a fixture that no other source
# of the program reads, see _ql_test_header_wrappable) go into the namespace
# with the source, so that their names clash with nothing either: what they
# include is read first, outside.
# <out-var> is the file to compile, or FALSE.
function(_ql_test_wrap out target src private)
  set(${out} FALSE PARENT_SCOPE)
  file(STRINGS ${src} top REGEX "^(#[ \t]*(if|define|undef)|extern|template|namespace[ \t]+[A-Za-z]|int[ \t]+main)|Q_DECLARE_METATYPE|^[^ \t/].*[^A-Za-z0-9_](operator|qHash|toString)[^A-Za-z0-9_]|(^|[^A-Za-z0-9_>:])::[A-Za-z_]")
  if(top)
    return()
  endif()
  get_filename_component(dir ${src} DIRECTORY)
  get_filename_component(name ${src} NAME_WE)
  set(content "// ${name}.cpp in a namespace of its own within its unity batch.\n")
  _ql_test_wrap_includes(content ${src} "${private}")
  string(APPEND content "namespace ql_unity_${name} {\n#include \"${src}\"\n}\n")
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/${name}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "${content}")
  target_sources(${target} PRIVATE ${unit})
  # The source itself stays in the program for the meta-object step only.
  set_source_files_properties(${src} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${unit} PROPERTIES SKIP_AUTOGEN ON QL_UNITY_SCAN ${src} QL_UNITY_WRAPPED ON
    QL_UNITY_PRIVATE "${private}")
  set(${out} ${unit} PARENT_SCOPE)
endfunction()

# The include lines of <file> for a wrapping file, appended to <content-var>:
# a header in <private> is not named, what it includes is (at any depth).
function(_ql_test_wrap_includes content_var file private)
  get_filename_component(dir ${file} DIRECTORY)
  set(content "${${content_var}}")
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(include ${includes})
    if(NOT include MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(bracket ${CMAKE_MATCH_1})
    set(header ${CMAKE_MATCH_2})
    if(header MATCHES "\\.moc$")
      continue()
    elseif(bracket STREQUAL "\"" AND EXISTS ${dir}/${header})
      if(${dir}/${header} IN_LIST private)
        _ql_test_wrap_includes(content ${dir}/${header} "${private}")
      else()
        string(APPEND content "#include \"${dir}/${header}\"\n")
      endif()
    elseif(bracket STREQUAL "\"")
      string(APPEND content "#include \"${header}\"\n")
    else()
      string(APPEND content "#include <${header}>\n")
    endif()
  endforeach()
  set(${content_var} "${content}" PARENT_SCOPE)
endfunction()

# _ql_test_local_headers(<out-var> <source>)
# The headers of the source's own folder that it reads, at any depth.
function(_ql_test_local_headers out src)
  get_filename_component(dir ${src} DIRECTORY)
  set(files)
  set(pending ${src})
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST files)
      continue()
    endif()
    list(APPEND files ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(include ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" include "${include}")
      if(EXISTS ${dir}/${include} AND NOT IS_DIRECTORY ${dir}/${include})
        list(APPEND pending ${dir}/${include})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM files ${src})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# _ql_test_header_wrappable(<out-var> <header>)
# Whether a test folder's header may be read inside a test's namespace: it
# has an include guard and no other conditional or macro, declares no
# meta-type and no class ahead (inside the namespace that would be another
# class), defines no operator, qHash() or toString() overload and no
# template specialisation, declares no extern, names no top-level name with
# a leading "::", has no meta-object of its own and opens no namespace that
# another file of the project opens too.
function(_ql_test_header_wrappable out header)
  set(${out} FALSE PARENT_SCOPE)
  file(STRINGS ${header} top REGEX "^(extern|template[ \t]*<[ \t]*>)|^(template.*)?(struct|class)[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*(<|;)|Q_DECLARE_METATYPE|Q_OBJECT|Q_GADGET|Q_NAMESPACE|^[^ \t/].*[^A-Za-z0-9_](operator|qHash|toString)[^A-Za-z0-9_]|(^|[^A-Za-z0-9_>:])::[A-Za-z_]")
  if(top)
    return()
  endif()
  # A namespace it opens must be its own: inside the test's namespace it
  # would be another one than that of the same name other files open, and
  # what they put there would not be found.
  file(STRINGS ${header} opened REGEX "^namespace[ \t]+[A-Za-z_]")
  foreach(line IN LISTS opened)
    string(REGEX REPLACE "^namespace[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" space "${line}")
    _ql_namespace_files(files ${space})
    list(REMOVE_ITEM files ${header})
    if(files OR space MATCHES "^(Q|std$)")
      return()
    endif()
  endforeach()
  file(STRINGS ${header} guard REGEX "^#[ \t]*(if|define|undef|pragma[ \t]+once)")
  list(LENGTH guard lines)
  if(guard MATCHES "^#[ \t]*pragma[ \t]+once$")
    set(${out} TRUE PARENT_SCOPE)
  elseif(lines EQUAL 2 AND guard MATCHES "^#[ \t]*ifndef[ \t]+([A-Za-z0-9_]+);#[ \t]*define[ \t]+([A-Za-z0-9_]+)$"
         AND CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# _ql_namespace_files(<out-var> <name>)
# The project's sources and headers that open the namespace <name> at the
# top level (read once per configuration).
function(_ql_namespace_files out name)
  get_property(indexed GLOBAL PROPERTY QL_NAMESPACES_INDEXED)
  if(NOT indexed)
    set(files)
    foreach(dir lib platform host modules cmake bench)
      file(GLOB_RECURSE found ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND files ${found})
    endforeach()
    foreach(file IN LISTS files)
      file(STRINGS ${file} opened REGEX "^namespace[ \t]+[A-Za-z_]")
      foreach(line IN LISTS opened)
        string(REGEX REPLACE "^namespace[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" space "${line}")
        set_property(GLOBAL APPEND PROPERTY QL_NAMESPACE_${space} ${file})
      endforeach()
    endforeach()
    set_property(GLOBAL PROPERTY QL_NAMESPACES_INDEXED TRUE)
  endif()
  get_property(files GLOBAL PROPERTY QL_NAMESPACE_${name})
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# ql_unity_groups(<target> <most per batch> <sources...>)
# Compiles the given C++ sources of <target> in unity batches (one
# translation unit each): most of a source's compile time is the parse of the
# headers it shares with the others. Two sources go into one batch only when
# the names they define at the top level of the file (functions, variables,
# classes and macros, column 0, their own and those of the folder's headers
# they include) differ, since an unnamed namespace of one batch is one
# namespace; a clash the scan does not see stops the build with the two
# definitions. A source that defines a macro before its first include (it
# changes what a header declares) and one marked by ql_unity_apart compile on
# their own.
function(ql_unity_groups target size)
  set(batch_count 0)
  foreach(src ${ARGN})
    # Generated sources (version blocks) compile on their own.
    if(NOT src MATCHES "\\.cpp$" OR src MATCHES "\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${src})
      get_target_property(dir ${target} SOURCE_DIR)
      set(src ${dir}/${src})
    endif()
    if(NOT EXISTS ${src})
      continue()
    endif()
    get_source_file_property(apart ${src} TARGET_DIRECTORY ${target} QL_UNITY_APART)
    get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    file(STRINGS ${src} first REGEX "^#[ \t]*(include|define|undef)" LIMIT_COUNT 1)
    if(apart OR skip OR first MATCHES "^#[ \t]*(define|undef)")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_source_file_property(scan ${src} TARGET_DIRECTORY ${target} QL_UNITY_SCAN)
    if(NOT scan)
      set(scan ${src})
    endif()
    _ql_test_defined_names(names origins ${scan})
    # A source in a namespace of its own brings only the names of the
    # headers read outside it.
    get_source_file_property(wrapped ${src} TARGET_DIRECTORY ${target} QL_UNITY_WRAPPED)
    if(wrapped)
      get_source_file_property(private ${src} TARGET_DIRECTORY ${target} QL_UNITY_PRIVATE)
      set(kept_names)
      set(kept_origins)
      foreach(name origin IN ZIP_LISTS names origins)
        if(NOT origin STREQUAL scan AND NOT origin IN_LIST private)
          list(APPEND kept_names ${name})
          list(APPEND kept_origins ${origin})
        endif()
      endforeach()
      set(names ${kept_names})
      set(origins ${kept_origins})
    endif()
    set(batch 0)
    while(batch LESS batch_count)
      set(clash FALSE)
      foreach(name origin IN ZIP_LISTS names origins)
        if(DEFINED batch_${batch}_${name} AND NOT batch_${batch}_${name} STREQUAL origin)
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash AND batch_${batch}_size LESS size)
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
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${batch})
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
  # The headers first: a name a header declares and the source defines has
  # external linkage, the header is its origin.
  list(REMOVE_ITEM files ${src})
  foreach(file ${files} ${src})
    file(STRINGS ${file} lines REGEX "^[A-Za-z_#]")
    foreach(line IN LISTS lines)
      set(name)
      set(origin ${file})
      if(line MATCHES "^#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        set(name ${CMAKE_MATCH_1})
      elseif(line MATCHES "^(#|namespace|using|QTEST_|Q_|public|private|protected|extern \"C\" {)")
      elseif(line MATCHES "^typedef")
        # The name a typedef gives, a function pointer's included.
        if(line MATCHES "\\([ \t]*\\*[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\)")
          set(name ${CMAKE_MATCH_1})
        elseif(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*;")
          set(name ${CMAKE_MATCH_1})
        endif()
      elseif(line MATCHES "^enum[ \t]*(:|{)")
        # An enumeration without a name.
      elseif(line MATCHES "^(class|struct|union|enum class|enum)[ \t]+([A-Za-z_][A-Za-z0-9_]*[ \t]*;)")
        # A declaration only.
      elseif(line MATCHES "^(class|struct|union|enum class|enum)[ \t]+([A-Z0-9_]+_EXPORT[ \t]+)?([A-Za-z_][A-Za-z0-9_]*)")
        set(name ${CMAKE_MATCH_3})
      else()
        string(REGEX MATCH "^[^(=;{[]*" head "${line}")
        if(NOT head STREQUAL line AND NOT head MATCHES "(::[ \t]*~?[A-Za-z0-9_]*[ \t]*$|operator)"
           AND head MATCHES "^[A-Za-z_][A-Za-z0-9_:<>,&* \t]*[&* \t]([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
          set(name ${CMAKE_MATCH_1})
          # A header's declaration of a function defined elsewhere (one
          # line, no body, no static): declarations of one name in several
          # headers are one overload set of the program, as in any source
          # that reads them all; a definition of that name still clashes.
          if(NOT file STREQUAL src AND NOT line MATCHES "^(static|inline|constexpr)[ \t]"
             AND line MATCHES "^[^=]*\\)[ \t]*;[ \t]*(//.*)?$")
            set(origin declared)
          endif()
        endif()
      endif()
      if(name AND NOT name IN_LIST names)
        list(APPEND names ${name})
        list(APPEND origins ${origin})
      endif()
    endforeach()
  endforeach()
  set(${names_var} ${names} PARENT_SCOPE)
  set(${origins_var} ${origins} PARENT_SCOPE)
endfunction()

# ql_test_helpers(<target> <sources...>)
# Adds helper sources to a test program that a folder builds apart (APART,
# or a program of its own that picks its helpers itself): they join the
# program's unity batches, by the same name scan, instead of compiling on
# their own.
function(ql_test_helpers target)
  target_sources(${target} PRIVATE ${ARGN})
  if(QL_UNITY)
    get_target_property(sources ${target} SOURCES)
    ql_unity_groups(${target} ${QL_TEST_UNITY_GROUP_SIZE} ${sources})
  endif()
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

# ql_ui_target(<target>...)
# Marks the UI counterpart of a core target: windows only. Every C++ source
# of it includes a widget header (ql_check_core_targets holds it to that).
function(ql_ui_target)
  set_property(GLOBAL APPEND PROPERTY QL_UI_TARGETS ${ARGN})
endfunction()

# ql_includes_widgets(<out-var> <file> <widget-dirs> <search-dirs>)
# Sets <out-var> to TRUE when <file> includes, directly or through the
# project's own headers at any depth, a header of Qt Widgets or Qt Print
# Support (one found in <widget-dirs>, or written "QtWidgets/...") or a
# Designer form's ui_*.h. A quoted include is looked for beside the file,
# then in <search-dirs>; one found nowhere (a generated header) is no widget
# header. Answers are kept for the rest of the configuration.
function(ql_includes_widgets out file widget_dirs search_dirs)
  string(MD5 key "${file}")
  get_property(known GLOBAL PROPERTY QL_INCLUDES_WIDGETS_${key})
  if(known STREQUAL "yes")
    set(${out} TRUE PARENT_SCOPE)
    return()
  elseif(known)
    # "no", or a header that is being read already (a circle of includes).
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY QL_INCLUDES_WIDGETS_${key} reading)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(here "${file}" DIRECTORY)
  set(result FALSE)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(bracket "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    get_filename_component(base "${name}" NAME)
    if(base MATCHES "^ui_.*\\.h$" OR name MATCHES "^Qt(Widgets|PrintSupport)/")
      set(result TRUE)
      break()
    endif()
    if(bracket STREQUAL "<")
      foreach(dir IN LISTS widget_dirs)
        if(EXISTS "${dir}/${name}")
          set(result TRUE)
          break()
        endif()
      endforeach()
    else()
      foreach(dir "${here}" ${search_dirs})
        if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
          ql_includes_widgets(below "${dir}/${name}" "${widget_dirs}" "${search_dirs}")
          if(below)
            set(result TRUE)
          endif()
          break()
        endif()
      endforeach()
    endif()
    if(result)
      break()
    endif()
  endforeach()
  if(result)
    set_property(GLOBAL PROPERTY QL_INCLUDES_WIDGETS_${key} yes)
  else()
    set_property(GLOBAL PROPERTY QL_INCLUDES_WIDGETS_${key} no)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# ql_check_core_targets()
# Fails the configuration when a target marked by ql_core_target reaches Qt
# Widgets through anything it links, publicly or privately, at any depth,
# and when a C++ source of a target marked by ql_ui_target includes no
# widget header (see ql_includes_widgets): such a source is logic and
# belongs in the core target. Run once every folder has been added.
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

  get_property(targets GLOBAL PROPERTY QL_UI_TARGETS)
  if(NOT targets)
    return()
  endif()
  set(widget_dirs)
  foreach(qt Qt6::Widgets Qt6::PrintSupport)
    if(TARGET ${qt})
      get_target_property(dirs ${qt} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(dir IN LISTS dirs)
        if(dir MATCHES "/Qt(Widgets|PrintSupport)$")
          list(APPEND widget_dirs "${dir}")
        endif()
      endforeach()
    endif()
  endforeach()
  if(NOT widget_dirs)
    message(FATAL_ERROR "ql_check_core_targets: the header folders of Qt Widgets were not found")
  endif()
  set(search_dirs ${PROJECT_SOURCE_DIR}/lib ${PROJECT_SOURCE_DIR}/lib/mammo ${PROJECT_SOURCE_DIR}/platform)
  foreach(target ${targets})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "ql_check_core_targets: ${target} is marked as UI but is no target")
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(logic)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${dir}/${source}")
      endif()
      # Generated sources (version blocks) are the build's own.
      string(FIND "${source}" "${PROJECT_BINARY_DIR}/" generated)
      if(generated EQUAL 0 OR source MATCHES "\\$<" OR NOT EXISTS "${source}")
        continue()
      endif()
      ql_includes_widgets(widgets "${source}" "${widget_dirs}" "${dir};${search_dirs}")
      if(NOT widgets)
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} "${source}")
        list(APPEND logic ${name})
      endif()
    endforeach()
    if(logic)
      string(REPLACE ";" ", " logic "${logic}")
      message(FATAL_ERROR "The UI target ${target} holds sources that include no widget header: ${logic}. "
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
  ql_ui_target(${name}Ui)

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
# Every library under <dir> with two sources or more compiles them in unity
# batches of at most QL_UNITY_GROUP_SIZE sources (see ql_unity_groups): names
# with internal linkage that the scan does not see (an indented definition)
# must differ between the sources of one library.
function(ql_unity_libraries dir)
  ql_library_targets(targets ${dir} 2)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    ql_unity_groups(${target} ${QL_UNITY_GROUP_SIZE} ${sources})
  endforeach()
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
# Sources of the calling folder that compile on their own in a unity build:
# for a clash of names the scan of ql_unity_groups does not see.
function(ql_unity_apart)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES QL_UNITY_APART ON)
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

# ql_lean_autogen(<dir>)
# Two things make the meta-object code of every target under <dir> cheap:
#  - moc reads the project's own headers only: a class it generates code for
#    is declared there, and Qt's and the standard library's headers, which it
#    would otherwise preprocess again for each class (most of a second each),
#    change nothing in what it writes. The dependency files it writes then
#    name the project's headers alone, which are the ones that change.
#  - in a unity build the meta-object code of the target's headers compiles
#    in one of its batches, which has parsed the headers already, instead of
#    in a translation unit of its own (mocs_compilation.cpp, which parses
#    them again; in a test program it is empty, but still reads the test
#    header every test source gets).
# Run once every folder has been added.
function(ql_lean_autogen dir)
  get_target_property(moc Qt6::moc LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/qlmoc.sh)
  file(CONFIGURE OUTPUT ${wrapper}.in @ONLY CONTENT [=[#!/bin/bash
# moc with the include folders of the project only (see ql_lean_autogen).
args=()
keep=
for arg in "$@"; do
  if [[ -n $keep ]]; then
    keep=
    case "$arg" in "@CMAKE_SOURCE_DIR@"|"@CMAKE_SOURCE_DIR@"/*|"@CMAKE_BINARY_DIR@"|"@CMAKE_BINARY_DIR@"/*) args+=(-I "$arg") ;; esac
    continue
  fi
  case "$arg" in
    -I) keep=1 ;;
    -I"@CMAKE_SOURCE_DIR@"|-I"@CMAKE_SOURCE_DIR@"/*|-I"@CMAKE_BINARY_DIR@"|-I"@CMAKE_BINARY_DIR@"/*) args+=("$arg") ;;
    -I*) ;;
    *) args+=("$arg") ;;
  esac
done
exec "@moc@" "${args[@]}"
]=])
  file(CHMOD ${wrapper}.in PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  file(COPY_FILE ${wrapper}.in ${wrapper} ONLY_IF_DIFFERENT)

  ql_all_targets(targets ${dir})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(mode ${target} UNITY_BUILD_MODE)
    if(NOT unity OR NOT mode STREQUAL "GROUP")
      continue()
    endif()
    get_target_property(bin ${target} BINARY_DIR)
    set(mocs ${bin}/${target}_autogen/mocs_compilation.cpp)
    set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    set(unit ${bin}/${target}_mocs.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "// The meta-object code of ${target}'s headers, in one of its unity batches.\n#include \"${mocs}\"\n")
    target_sources(${target} PRIVATE ${unit})
    set_source_files_properties(${unit} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON UNITY_GROUP ${target}_0)
  endforeach()
endfunction()

# ql_all_targets(<out-var> <dir>)
# The targets defined under <dir>, folders below included.
function(ql_all_targets out dir)
  get_property(result DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    ql_all_targets(below ${sub})
    list(APPEND result ${below})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
