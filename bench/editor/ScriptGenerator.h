// Generated scripts for the editor's benchmarks: every keyword kind in turn, as plain lines with an
// argument, indented lines, comments, labels and passwords (one "DialEntry=" line per round names the
// entry "Office").
#pragma once

#include <string>
#include <vector>

namespace editorbench {

std::vector<std::string> GeneratedScript(int count);

}  // namespace editorbench
