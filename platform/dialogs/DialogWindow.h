// The frame shared by the common dialogs (files, folders, printers): a modal window of the class
// "OstwickCommonDialog" with standard controls as children, painted labels, and the keys of a dialog box:
// Enter does the focused control's or the dialog's default action, Escape cancels, Tab and Shift+Tab move
// through the controls in the order they were added, and a button's underlined letter presses it (with Alt
// anywhere, alone on a button). Buttons with the identifiers IDOK and IDCANCEL accept and cancel. The window
// answers WM_GETFONT with the font its controls use, so that a procedure added to it can make more controls
// in the same font; it goes on running such procedures until WM_NCDESTROY.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/Lists.h"
#include "platform/controls/StdControls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/window/ControlTypes.h"

namespace plat::dialogs {

class DialogWindow {
 public:
  DialogWindow();
  virtual ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND Handle() const { return fHwnd; }
  // Whether the dialog ended by accepting.
  bool Accepted() const { return fAccepted; }
  // Ends the modal loop.
  void Close(bool accepted);
  // The window's messages (called by the class procedure).
  void HandleMessage(HWND hwnd, plat::Message& m);

 protected:
  // Makes the window (hidden) centred on the screen; false when it cannot be made.
  bool Create(HWND owner, const std::string& caption, int clientWidth, int clientHeight);
  // A child control in the dialog's font; in the Tab order unless told otherwise.
  HWND AddControl(const char* className, const std::string& text, DWORD style, const RECT& bounds, int id,
                  DWORD exStyle = 0, bool tabStop = true);
  // Text painted on the dialog's face at rect.
  void AddLabel(const std::string& text, const RECT& rect);
  // Shows the window, gives `focus` the focus and runs the modal loop; the window is destroyed afterwards.
  void Run(HWND focus);
  const HFONT& DialogFont() const { return fFont; }

  // ---- What the dialogs fill in ----
  // OK (a click on IDOK, or Enter where no control takes it).
  virtual void Accept() { Close(true); }
  // A WM_COMMAND from a control other than IDOK and IDCANCEL.
  virtual void Command(int id, WORD code, HWND control) { (void)id, (void)code, (void)control; }
  // A key pressed in a control before the dialog's own handling; true when taken.
  virtual bool Key(HWND control, UINT vk) {
    (void)control, (void)vk;
    return false;
  }
  // Any other message of the window; true when answered (m.result set).
  virtual bool Message(plat::Message& m) {
    (void)m;
    return false;
  }
  // Paints after the labels.
  virtual void Paint(HDC dc) { (void)dc; }

 private:
  void FilterKeys(HWND control);
  void MoveFocus(HWND from, bool back);

  HWND fHwnd = nullptr;
  HFONT fFont;
  std::vector<HWND> fTabOrder;
  std::vector<std::pair<RECT, std::string>> fLabels;
  bool fDone = false;
  bool fAccepted = false;
};

// Whether the caption underlines the key's letter ("&No": n or N; "&&" is an ampersand).
bool UnderlinesLetter(const std::string& caption, WPARAM key);

// Writes the dialog's title to standard error, as dialogs do that answer Cancel by themselves.
void ReportHeadless(const std::string& title);

// A small folder (open or closed) or page picture at (x, y), 16 by 16 pixels.
enum class Glyph { kFolder, kFile, kHome, kRoot };
void DrawGlyph(HDC dc, int x, int y, Glyph glyph);

// Draws one row of an owner-drawn list: glyph and text, indented, highlighted when selected.
void DrawListRow(const DRAWITEMSTRUCT& item, const std::string& text, int indent, Glyph glyph);

}  // namespace plat::dialogs
