// File-name masks: "*" matches any run of characters (also none), "?" exactly one character (one UTF-8
// sequence, or one byte where the bytes are not valid UTF-8); every other
// character matches itself, case-sensitively (local names match as the file system does). The mask "*.*"
// matches every name, also names without a dot; an empty mask matches only the empty name.
#pragma once

#include <string>

namespace plat {

bool MatchesMask(const std::string& name, const std::string& mask);

}  // namespace plat
