// File-name masks of the run-time library: the platform's matcher (see platform/sys/FileMask.h).
#pragma once

#include <string>

#include "platform/sys/FileMask.h"

inline bool MatchesMask(const std::string& name, const std::string& mask) {
  return plat::MatchesMask(name, mask);
}
