# Test programs compile without optimisation and with line tables only: they
# are built far more often than they run long, and they make up most of a
# clean build. The code under test keeps the build type's flags.
set(QL_TEST_COMPILE_OPTIONS -O0 -g1)

# Headers nearly every test program reads; precompiled once per test folder.
# <QtTest> pulls in the whole of Qt Core, which is most of a test's parse time.
set(QL_TEST_PCH_HEADERS <QtTest> <QSignalSpy> <QTemporaryDir> <QSqlQuery> <QVariant>
  <functional> <memory> <vector>)

# ql_add_tests(<folder-prefix> LIBS <libs...>)
# Every tst_<name>.cpp in the calling folder becomes one Qt Test executable,
# registered with CTest as <folder-prefix>_<name> and run offscreen.
#
# The folder's helpers (testutil*.cpp) are compiled once, into the object
# library <folder-prefix>_testbase that every test of the folder links; it
# also owns the folder's precompiled header, which the tests reuse. A test
# that replaces its LINK_LIBRARIES afterwards drops those objects and adds
# what it needs itself.
function(ql_add_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testutil*.cpp)
  set(test_definitions
    QL_SOURCE_DATA_DIR="${QL_SOURCE_DATA_DIR}"
    QL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QL_BINARY_DIR="${CMAKE_BINARY_DIR}/bin")

  set(base ${prefix}_testbase)
  if(NOT helper_sources)
    # Only the precompiled header to own: one empty source keeps the library valid.
    set(helper_sources ${CMAKE_CURRENT_BINARY_DIR}/${base}_empty.cpp)
    file(CONFIGURE OUTPUT ${helper_sources} CONTENT "// The folder's precompiled header is built beside this file.\n")
  endif()
  add_library(${base} OBJECT ${helper_sources})
  target_link_libraries(${base} PUBLIC Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${base} PRIVATE ${test_definitions})
  target_compile_options(${base} PRIVATE ${QL_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${base} PRIVATE ${QL_TEST_PCH_HEADERS})

  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "^tst_" "" name ${name})
    set(target ${prefix}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${base} Qt6::Test ${ARG_LIBS})
    # Host code under test exports its routines to test plug-ins, as the program does.
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    target_compile_definitions(${target} PRIVATE ${test_definitions})
    target_compile_options(${target} PRIVATE ${QL_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${target} REUSE_FROM ${base})
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QL_DATA_DIR=${QL_SOURCE_DATA_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()

# Headers most of a library's sources read, by the Qt modules it links.
set(QL_LIB_PCH_CORE <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QByteArray>
  <QList> <QHash> <QMap> <QObject> <QSqlQuery> <functional> <memory> <vector>)
set(QL_LIB_PCH_WIDGETS <QWidget> <QDialog> <QLabel> <QLineEdit> <QComboBox> <QPushButton>
  <QLayout> <QMessageBox> <QPainter>)

# ql_links_qt_module(<out-var> <target> <Qt module target>)
# Whether <target> links the given Qt module, directly or through the
# libraries it links (their interface), at configure time.
function(ql_links_qt_module out target module)
  set(pending ${target})
  set(visited)
  set(found FALSE)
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
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
      continue()
    endif()
    set(links)
    if(current STREQUAL target)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link ${links})
      # $<LINK_ONLY:X> and similar wrappers still name X.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# ql_precompile_libraries(<dir>)
# Every library under <dir> with several sources gets a precompiled header of
# its own, with the widget headers when it links Qt Widgets. Test folders
# have theirs from ql_add_tests.
function(ql_precompile_libraries dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(SHARED|STATIC|OBJECT|MODULE)_LIBRARY$" OR target MATCHES "_testbase$")
      continue()
    endif()
    get_target_property(pch ${target} PRECOMPILE_HEADERS)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(pch OR count LESS 4)
      continue()
    endif()
    set(headers ${QL_LIB_PCH_CORE})
    ql_links_qt_module(widgets ${target} Qt6::Widgets)
    if(widgets)
      list(APPEND headers ${QL_LIB_PCH_WIDGETS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    ql_precompile_libraries(${sub})
  endforeach()
endfunction()
