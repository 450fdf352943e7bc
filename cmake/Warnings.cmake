# Project-wide warnings; OSTWICK_WERROR makes them errors (the ci and asan presets). GCC and clang both take
# every one of them; installed libraries' headers come in as system headers, so only this tree's code is
# checked. -Wimplicit-fallthrough is named because clang (the fuzz preset) leaves it out of -Wextra; a
# meant fall-through is marked with [[fallthrough]], which both compilers read (clang reads no comment).
# The options of the C++ alone are limited to it: a C source would be refused them.
set(OSTWICK_WARNINGS
    -Wall
    -Wextra
    -Wpedantic
    -Wshadow
    -Wimplicit-fallthrough
    $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(OSTWICK_WERROR)
  list(APPEND OSTWICK_WARNINGS -Werror)
endif()
# A target that sets its own compile options (the engine file) takes OSTWICK_WARNINGS back by name.
add_compile_options(${OSTWICK_WARNINGS})
