# Two kinds of test program.
#
# quibex_portable_test(NAME SOURCES ... [CORE]): a plain program on
# tests/common/check.h that builds in both trees; natively it runs against
# winapi/, in the Windows tree under Wine against the real platform, and both
# runs must pass. CORE links the program's own code as well.
#
# quibex_native_test(NAME SOURCES ...): GoogleTest, native tree only; it always
# links the program's own code.
function(quibex_portable_test name)
  cmake_parse_arguments(T "CORE" "" "SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(T_CORE)
    target_link_libraries(${name} PRIVATE quibex_core)
  endif()
  target_link_libraries(${name} PRIVATE winapi)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

function(quibex_native_test name)
  cmake_parse_arguments(T "" "" "SOURCES" ${ARGN})
  if(WIN32)
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE quibex_core winapi GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()
