# Project-wide warnings; OSTWICK_WERROR makes them errors (the ci and asan presets).
add_compile_options(-Wall -Wextra -Wpedantic)
if(OSTWICK_WERROR)
  add_compile_options(-Werror)
endif()
