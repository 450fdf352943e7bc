# Project-wide warnings; OSTWICK_WERROR makes them errors (the ci and asan presets). GCC and clang both take
# every one of them; installed libraries' headers come in as system headers, so only this tree's code is
# checked. -Wimplicit-fallthrough is named because clang (the fuzz preset) leaves it out of -Wextra; a
# meant fall-through is marked with [[fallthrough]], which both compilers read (clang reads no comment).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wimplicit-fallthrough)
# C++ alone: a C source would be refused these.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual> $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
                    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(OSTWICK_WERROR)
  add_compile_options(-Werror)
endif()
