# Temporary folders and free loopback ports without the test framework, so that the fuzz targets can use
# them in a build without tests.
ostwick_add_library(ostwick_temp_dirs NO_GLOB SOURCES ${CMAKE_CURRENT_LIST_DIR}/TempDir.cpp)
target_compile_definitions(ostwick_temp_dirs PRIVATE OSTWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                     OSTWICK_BINARY_DIR="${CMAKE_BINARY_DIR}")
