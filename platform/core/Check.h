// An always-on assertion for programmer errors: names the broken rule and stops the program.
#pragma once

#include <cstdio>
#include <cstdlib>

#define OSTWICK_CHECK(cond, rule)                                                             \
  do {                                                                                        \
    if (!(cond)) {                                                                            \
      std::fprintf(stderr, "%s:%d: broken rule: %s (%s)\n", __FILE__, __LINE__, rule, #cond); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)
