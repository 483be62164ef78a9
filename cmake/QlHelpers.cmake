# ql_add_tests(<folder-prefix> LIBS <libs...>)
# Every tst_<name>.cpp in the calling folder becomes one Qt Test executable,
# registered with CTest as <folder-prefix>_<name> and run offscreen.
function(ql_add_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testutil*.cpp)
  foreach(src ${test_sources})
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "^tst_" "" name ${base})
    set(target ${prefix}_${name})
    add_executable(${target} ${src} ${helper_sources})
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    # Host code under test exports its routines to test plug-ins, as the program does.
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    target_compile_definitions(${target} PRIVATE
      QL_SOURCE_DATA_DIR="${QL_SOURCE_DATA_DIR}"
      QL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      QL_BINARY_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QL_DATA_DIR=${QL_SOURCE_DATA_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()
