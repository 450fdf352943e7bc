// Message boxes and input boxes. They are modal: a nested loop runs (timers and other windows' messages go
// on) while the owner windows are disabled. "\r\n", "\r" and "\n" all break lines.
//
// Without a display (the headless backend), nobody can answer: a message box writes its caption and text
// to standard error and answers with its default button; an input box reads one line from standard input
// when that is a terminal and otherwise answers Cancel.
#pragma once

#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace plat {

// MessageBox kinds.
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct DialogButton {
  std::string caption;
  int result = 0;
};

// A message dialog with any buttons.
struct MessageDialogSpec {
  HWND owner = nullptr;
  std::string caption;
  std::string text;
  UINT icon = 0;  // MB_ICON...
  std::vector<DialogButton> buttons;
  int defaultButton = 0;  // index into buttons
  int cancelButton = -1;  // the button Escape and the close box stand for; -1: none
};

// Shows the dialog and returns the result of the button chosen.
int ShowMessageDialog(const MessageDialogSpec& spec);

// The classic message box: MB_OK ... MB_RETRYCANCEL, an icon and a default button; returns IDOK ...
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

// Asks for a line of text, starting from value; true and the new value on OK, false on Cancel.
bool InputQuery(HWND owner, const std::string& caption, const std::string& prompt, std::string& value);

// Whether dialogs answer by themselves (no display to show them on).
bool DialogsAreHeadless();
// Shows dialogs as windows even on the headless backend, so that tests can answer them with scripted
// input (true), or goes back to answering by themselves there (false).
void SetDialogWindowsOnHeadless(bool windows);

// Text with every "\r\n" and lone "\r" turned into "\n".
std::string NormalizeLineBreaks(const std::string& text);

}  // namespace plat
