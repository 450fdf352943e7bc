if(OSTWICK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer builds instrument every library for coverage; only the fuzz targets link the fuzzer's main.
if(OSTWICK_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
