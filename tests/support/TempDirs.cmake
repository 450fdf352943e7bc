# Temporary folders and free loopback ports without the test framework, so that the fuzz targets can use
# them in a build without tests.
add_library(ostwick_temp_dirs STATIC ${CMAKE_CURRENT_LIST_DIR}/TempDir.cpp)
target_include_directories(ostwick_temp_dirs PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(ostwick_temp_dirs PRIVATE OSTWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                     OSTWICK_BINARY_DIR="${CMAKE_BINARY_DIR}")
