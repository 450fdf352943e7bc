/*
 * Implements the fixture the header declares. SetUp writes a one-entry phone book and points the
 * dial-up variable at it, sets up a program folder whose path holds a blank, and makes two modal
 * answerers; TearDown undoes these in reverse order. Tests write scripts and then call OpenWindow,
 * and WriteScript re-reads the list when a window already exists. The pixel helpers read the
 * editor window's last painting through its own handle, convert a control's point to window
 * coordinates and pack the colour as 0xRRGGBB. The free functions wrap reading a file, reading
 * golden lines and joining lines with CR LF.
 */
#include "tests/editor_main/MainWindowFixture.h"

#include <filesystem>
#include <fstream>

#include "platform/dialogs/Dialogs.h"
#include "platform/window/Window.h"
#include "tests/editor/GoldenLines.h"
#include "tests/editor_workbench/RichEditRuns.h"

namespace mainwintest {

void MainWindowTest::SetUp() {
  ControlsTest::SetUp();
  // The file is written before the variable points at it. The variable is reset last in TearDown,
  // so it outlives the window that reads it.
  fPhoneBook.Write("phonebook.ini", "[Office]\r\nUserName=bob\r\n");
  fDialUpEnv = std::make_unique<testsupport::ScopedEnv>("VANTOREL_DIALUP_DIR", fPhoneBook.Path());
  // The trailing slash lets paths be built by plain appending, as with fProgram + "Wizard.ini",
  // and the blank in "a b" puts a space into every path derived from it.
  fProgram = fHome.Path() + "/a b/";
  fScripts = fProgram + "Scripts";
  std::filesystem::create_directories(fProgram);
  fAnswer = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
  fSecond = std::make_unique<testsupport::ModalAnswer>(*fDisplay);
}

void MainWindowTest::TearDown() {
  // The dialog-window setting lives in the platform layer rather than in this fixture, so it is
  // switched back off before anything else and no later test starts with message boxes shown as
  // windows.
  DialogWindows(false);
  fSecond.reset();
  fAnswer.reset();
  // The window is freed while the base fixture's display still exists; the base TearDown comes
  // after it.
  CloseWindow();
  ControlsTest::TearDown();
  fDialUpEnv.reset();
}

void MainWindowTest::OpenWindow() {
  // Freeing any earlier window first keeps a single editor at a time, so a test can reopen the
  // window to see what a second start reads back from disk and from the settings.
  CloseWindow();
  fEditor = new TScriptingEditor(Application, fProgram);
  fEditor->Show();
  Flush();
}

void MainWindowTest::CloseWindow() {
  if (fEditor != nullptr) {
    // The pointer is nulled so that a second call, such as the one TearDown makes after a test
    // already closed the window, does nothing.
    fEditor->Free();
    fEditor = nullptr;
    Flush();
  }
}

std::string MainWindowTest::WriteScript(const std::string& name, const std::string& bytes) {
  const std::string path = fScripts + "/" + name;
  // "Scripts" is created on demand because a script may be written before the first OpenWindow has
  // made the folder. Binary mode keeps the CR LF bytes exactly as given.
  std::filesystem::create_directories(fScripts);
  std::ofstream(path, std::ios::binary) << bytes;
  // Without a window there is nothing to refresh, because the list is read when OpenWindow makes
  // it.
  if (fEditor != nullptr) {
    fEditor->fList->Update();
  }
  return path;
}

std::vector<std::string> MainWindowTest::ListedNames() const {
  std::vector<std::string> names;
  TStrings* items = fEditor->fList->Items();
  for (int i = 0; i < items->Count(); ++i) {
    names.push_back(items->Strings(i));
  }
  return names;
}

void MainWindowTest::ClickListEntry(const std::string& name) {
  // IndexOf gives -1 for a name that is not listed. The ASSERT then returns from this helper only,
  // not from the calling test, and prints the name.
  const int index = fEditor->fList->Items()->IndexOf(name);
  ASSERT_GE(index, 0) << name;
  const int itemHeight = fEditor->fList->ItemHeight();
  // Clicks 30 px in from the left, at the middle of the row. With an item height of 16, index 2
  // gives y = 2 * 16 + 8 = 40.
  fDisplay->Click(ScreenPoint(fEditor->fList, 30, index * itemHeight + itemHeight / 2));
  Flush();
}

void MainWindowTest::ClickControl(TControl* control) {
  fDisplay->Click(ScreenPoint(control, control->Width() / 2, control->Height() / 2));
  Flush();
}

// The focus is set first so later keys reach the workbench. Line and column are zero-based: (0, 7)
// on "GET a b" puts the caret at the line's end.
void MainWindowTest::PlaceCaret(int line, int column) {
  fEditor->Memo1->SetFocus();
  fEditor->Memo1->SetCaretLine(line);
  fEditor->Memo1->SetCaretColumn(column);
  Flush();
}

void MainWindowTest::Type(const std::string& text) {
  fDisplay->TypeText(text);
  Flush();
}

void MainWindowTest::DialogWindows(bool windows) {
  plat::SetDialogWindowsOnHeadless(windows);
}

// The length covers the whole line, so the run counts add up to its size in bytes.
std::string MainWindowTest::Runs(int line) {
  return editortest::RichEditRuns(*fEditor->Memo1, line,
                                  static_cast<int>(fEditor->Memo1->Lines()->Strings(line).size()));
}

std::string MainWindowTest::PanelText(int panel) const {
  return fEditor->sBar->Panels()->Items(panel)->Text();
}

unsigned MainWindowTest::PixelOf(const TControl* control, int x, int y) {
  Flush();
  return ShownPixel(control, x, y);
}

// The control's point is turned into screen coordinates and then made relative to the window
// rectangle: screen (150, 90) in a window at (40, 30) reads pixel (110, 60). Red is packed into
// the high byte, so 0x0000FF means blue, as the tests' constants do.
unsigned MainWindowTest::ShownPixel(const TControl* control, int x, int y) const {
  RECT window;
  plat::GetWindowRect(fEditor->Handle(), window);
  const POINT p = ScreenPoint(control, x, y);
  const COLORREF c = plat::ToColorRef(PixelAt(fEditor->Handle(), p.x - window.left, p.y - window.top));
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Paints once and then reads with ShownPixel, so the loop does not repaint for every pixel. Rows
// are half-open, [top, bottom), and columns span the client width.
int MainWindowTest::Count(const TControl* control, int top, int bottom, unsigned colour) {
  Flush();
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < control->ClientWidth(); ++x) {
      n += ShownPixel(control, x, y) == colour ? 1 : 0;
    }
  }
  return n;
}

std::string Bytes(const std::string& path) {
  return testsupport::ReadFile(path);
}

std::vector<std::string> GoldenLines(const std::string& name) {
  return editortest::ReadGoldenLines(name);
}

// Every line gets CR LF, the last one too: {"GET a b"} gives "GET a b\r\n", and an empty vector
// gives "".
std::string CrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  return bytes;
}

}  // namespace mainwintest
