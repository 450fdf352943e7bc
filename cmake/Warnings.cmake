# Project-wide warnings; OSTWICK_WERROR makes them errors (the ci and asan presets). GCC and clang both take
# every one of them; installed libraries' headers come in as system headers, so only this tree's code is
# checked.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
if(OSTWICK_WERROR)
  add_compile_options(-Werror)
endif()
