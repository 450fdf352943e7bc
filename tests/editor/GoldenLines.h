// The lines of a golden file of tests/editor/data, read the way scripts are (CR LF, LF or lone CR).
#pragma once

#include <string>
#include <vector>

#include "framework/rtl/Classes.h"
#include "script/ScriptFile.h"
#include "tests/support/TempDir.h"

namespace editortest {

inline std::vector<std::string> ReadGoldenLines(const std::string& name) {
  TStringList list;
  LoadScriptFile(testsupport::SourceDir() + "/tests/editor/data/" + name, list);
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    lines.push_back(list[i]);
  }
  return lines;
}

}  // namespace editortest
