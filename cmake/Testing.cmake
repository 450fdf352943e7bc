# ostwick_add_test(NAME SOURCES src... LIBS lib... [LABELS l...] [TIMEOUT s])
# One GoogleTest binary per library; every test case becomes a CTest test.
include(CTest)
include(GoogleTest)
if(OSTWICK_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

function(ostwick_add_test name)
  if(NOT OSTWICK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE OSTWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             OSTWICK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()

# ostwick_add_fuzz(NAME SOURCES src... LIBS lib... CORPUS dir)
# The target defines LLVMFuzzerTestOneInput. With OSTWICK_LIBFUZZER (clang) it is a libFuzzer binary;
# otherwise it links a driver that replays every file of the corpus, registered as a CTest test that runs
# in the build folder and names the corpus by a relative path, as people run fuzz programs. Either way each
# input runs under the guard of fuzz/support/ProcessGuard.cpp, which the driver calls in place of the
# target.
function(ostwick_add_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS} ostwick_fuzz_guard)
  target_link_options(${name} PRIVATE -Wl,--wrap=LLVMFuzzerTestOneInput)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(OSTWICK_LIBFUZZER)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE ostwick_fuzz_replay)
    if(OSTWICK_BUILD_TESTS AND F_CORPUS)
      file(RELATIVE_PATH corpus ${CMAKE_CURRENT_BINARY_DIR} ${F_CORPUS})
      add_test(NAME fuzz.${name} COMMAND ${name} ${corpus} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
    endif()
  endif()
endfunction()
