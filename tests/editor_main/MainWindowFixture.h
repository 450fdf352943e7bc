// The editor's main window on the headless backend in a temporary home: a program folder whose path holds
// a blank, a file-driven dial-up phone book with the entry "Office", and the window made and shown as the
// program makes it. Input arrives as real key presses and clicks; message boxes either answer themselves
// with their default button (their text goes to standard error, which the tests read) or, with
// DialogWindows, show as windows that ModalAnswer answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/ScriptingEditorF.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TempDir.h"
#include "tests/uisupport/ModalAnswer.h"

namespace mainwintest {

class MainWindowTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes and shows the window (after freeing one made before).
  void OpenWindow();
  void CloseWindow();

  // Writes a script into "Scripts" and re-reads the list.
  std::string WriteScript(const std::string& name, const std::string& bytes);
  // The names the list shows.
  std::vector<std::string> ListedNames() const;
  // Clicks the list's entry of that name, as the user selects a script.
  void ClickListEntry(const std::string& name);
  // Clicks a control (a button) at its middle.
  void ClickControl(TControl* control);
  // Puts the caret at a line and column of the workbench, with the focus in it.
  void PlaceCaret(int line, int column);
  // Types text at the caret, key by key.
  void Type(const std::string& text);
  // Message boxes as windows, for ModalAnswer.
  void DialogWindows(bool windows);

  // The workbench line's formats read from the rich edit as runs: "B*10 K4" (B blue, R red, K window
  // text, "*" bold, then the count).
  std::string Runs(int line);

  std::string PanelText(int panel) const;
  // The colour of a pixel of the window, as 0xRRGGBB, at a point of a control's client area.
  unsigned PixelOf(const TControl* control, int x, int y);
  // How many pixels of the colour (0xRRGGBB) a control shows in the rows from `top` to `bottom`.
  int Count(const TControl* control, int top, int bottom, unsigned colour);

  // The pixel as last painted, without painting first.
  unsigned ShownPixel(const TControl* control, int x, int y) const;

  testsupport::TempHome fHome;
  testsupport::TempDir fPhoneBook;
  std::unique_ptr<testsupport::ScopedEnv> fDialUpEnv;
  std::string fProgram;  // ends with "/"
  std::string fScripts;
  TScriptingEditor* fEditor = nullptr;
  std::unique_ptr<testsupport::ModalAnswer> fAnswer;
  std::unique_ptr<testsupport::ModalAnswer> fSecond;
};

// Runs `step` with standard error captured and returns what it wrote.
template <typename Step>
std::string CapturedStderr(Step step);

// A file's bytes.
std::string Bytes(const std::string& path);
// The lines of a golden file of tests/editor/data (CR LF, LF or lone CR).
std::vector<std::string> GoldenLines(const std::string& name);
// The lines each followed by CR LF.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace mainwintest

#include <gtest/gtest.h>

template <typename Step>
std::string mainwintest::CapturedStderr(Step step) {
  testing::internal::CaptureStderr();
  step();
  return testing::internal::GetCapturedStderr();
}
