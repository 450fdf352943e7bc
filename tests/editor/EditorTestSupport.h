// The editor core on its doubles, in a temporary home with a program folder whose path holds a blank.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/ScriptingEditorCore.h"
#include "tests/editor/EditorFakes.h"
#include "tests/support/TempDir.h"

namespace editortest {

class EditorFixture : public testing::Test {
 protected:
  EditorFixture();

  // Writes a script into "Scripts" and returns its path.
  std::string WriteScript(const std::string& name, const std::string& bytes);
  // The user selects a file in the list.
  void Select(const std::string& path);
  // A character typed into the workbench at the caret, as the window delivers it.
  void Type(const std::string& text);
  // The golden file's lines (CR LF, LF or lone CR).
  static std::vector<std::string> GoldenLines(const std::string& name);

  testsupport::TempHome fHome;
  std::string fProgram;  // ends with "/"
  std::string fScripts;
  FakeWorkbench fBench;
  std::unique_ptr<FakeUi> fUi;
  FakeLauncher fLauncher;
  FakeShell fShell;
  std::unique_ptr<ScriptingEditorCore> fCore;
  int fSelectionEvents = 0;
};

// A file's bytes, or "" when it cannot be read.
std::string Bytes(const std::string& path);

}  // namespace editortest
