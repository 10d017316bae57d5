# Two kinds of test program.
#
# quibex_portable_test(NAME SOURCES ... [CORE]): a plain program on
# tests/common/check.h that builds in both trees; natively it runs against
# winapi/, in the Windows tree under Wine against the real platform, and both
# runs must pass. CORE links the program's own code as well.
#
# quibex_native_test(NAME SOURCES ...): GoogleTest, native tree only; it always
# links the program's own code.
#
# quibex_x11_test(NAME SOURCES ... [PROGRAM] [HOST] [TIMEOUT s] [WRAPPER ...]):
# GoogleTest, native tree only, on an Xvfb of the test's own
# (tests/x11/x_server.cpp) with the saver-process helper. PROGRAM runs the
# real program as another process: it is built first and QUIBEX_PROGRAM
# names it. HOST links the program's host and its own code into the test.
# WRAPPER is a command the test runs under.
#
# quibex_wine_saver_test(NAME SCRIPT [TIMEOUT s] [WRAPPER ...] [ARGS ...]):
# Windows tree only: SCRIPT TOOLS_DIR quibex.scr ARGS, which shows the
# saver's window under Wine and reads the prefix's settings file, so one
# such test at a time, and none beside a dialog test (600 s unless told).
function(quibex_portable_test name)
  cmake_parse_arguments(T "CORE" "" "SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(NOT WIN32)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/own_config_folder.cpp)
  endif()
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
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/own_config_folder.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE quibex_core winapi GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

function(quibex_x11_test name)
  cmake_parse_arguments(T "PROGRAM;HOST;SLOW" "TIMEOUT" "SOURCES;WRAPPER" ${ARGN})
  if(WIN32)
    return()
  endif()
  find_package(GTest REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(X11_TEST REQUIRED IMPORTED_TARGET x11 xfixes)
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/x11/x_server.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/saver_process.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/own_config_folder.cpp)
  set(includes ${CMAKE_SOURCE_DIR}/tests)
  set(program_code winapi)
  if(T_HOST)
    set(includes ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    set(program_code -Wl,--start-group quibex_host quibex_core -Wl,--end-group winapi)
  endif()
  target_include_directories(${name} PRIVATE ${includes})
  target_link_libraries(${name} PRIVATE PkgConfig::X11_TEST GTest::gtest GTest::gtest_main
                        ${program_code})
  if(T_WRAPPER)
    add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_SLOW)
    set_property(TEST ${name} APPEND PROPERTY LABELS slow)
  endif()
  if(T_PROGRAM)
    add_dependencies(${name} quibex)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QUIBEX_PROGRAM=$<TARGET_FILE:quibex>")
  endif()
endfunction()

function(quibex_wine_saver_test name script)
  cmake_parse_arguments(T "" "TIMEOUT" "WRAPPER;ARGS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${name}
           COMMAND ${T_WRAPPER} ${script} ${CMAKE_SOURCE_DIR}/tools $<TARGET_FILE:quibex> ${T_ARGS})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "saver_window;quibex_ini"
                       TIMEOUT ${T_TIMEOUT})
endfunction()
