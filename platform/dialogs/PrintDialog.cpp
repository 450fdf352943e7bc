// The print dialog: the destination, a file name for the entry that writes a file, and the copies.
#include <algorithm>
#include <cctype>

#include "platform/controls/CommCtrl.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/FolderView.h"

namespace plat {
namespace {

// The number of copies typed, or 0 when it is not a number from 1 to kMaxCopies.
int ParseCopies(const std::string& text) {
  // Only spaces are trimmed. All spaces: find_first_not_of gives npos, which erases everything,
  // and find_last_not_of on the empty string gives npos + 1 == 0, which erases nothing.
  std::string digits = text;
  digits.erase(0, digits.find_first_not_of(' '));
  digits.erase(digits.find_last_not_of(' ') + 1);
  // At most 5 digits keeps std::stoi within int range, so it cannot throw here; "  007 " becomes
  // "007", which gives 7.
  if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      })) {
    return 0;
  }
  int copies = std::stoi(digits);
  return copies >= 1 && copies <= kMaxCopies ? copies : 0;
}

// Reads the destinations, the selection, the file-entry index, the output file and the copies from
// the spec it is given, and writes back the selection, the copies and the output file only in
// Accept.
class PrintDialog : public dialogs::DialogWindow {
 public:
  explicit PrintDialog(PrintDialogSpec& spec) : fSpec(spec) {}

  // A headless run reports and returns false before any window is made, leaving the spec
  // untouched.
  bool Execute() {
    if (DialogsAreHeadless()) {
      dialogs::ReportHeadless(fSpec.title);
      return false;
    }
    if (!Create(fSpec.owner, fSpec.title, 360, 165)) {
      return false;
    }
    Build();
    // Run after Build so the file edit is enabled to match the initial selection; the focus then
    // starts in the file name when it is usable.
    FileEntryChosen();
    Run(IsWindowEnabled(fFile) ? fFile : fPrinters);
    return Accepted();
  }

 protected:
  void Accept() override {
    // Bad copies keep the dialog open, with the beep, and select the whole text so that typing
    // replaces it.
    int copies = ParseCopies(GetWindowText(fCopies));
    if (copies == 0) {
      MessageBeep(0);
      SetFocus(fCopies);
      SendMessage(fCopies, EM_SETSEL, 0, -1);
      return;
    }
    int selected = static_cast<int>(SendMessage(fPrinters, CB_GETCURSEL, 0, 0));
    // ChooseFile works on a copy, so a refused file (a folder, a declined replacement) leaves the
    // spec's output file as it was.
    std::string file = fSpec.outputFile;
    if (selected == fSpec.toFileIndex && !ChooseFile(file)) {
      return;
    }
    // The spec is written only after both checks pass, right before Close(true).
    fSpec.selected = selected;
    fSpec.copies = copies;
    fSpec.outputFile = file;
    Close(true);
  }

  void Command(int id, WORD code, HWND control) override {
    (void)control;
    if (id == kPrinterListId && code == CBN_SELCHANGE) {
      FileEntryChosen();
    } else if (id == kCopiesId && code == EN_CHANGE && !fSettingCopies) {
      // Text that is not a valid count leaves the up-down where it was.
      if (int copies = ParseCopies(GetWindowText(fCopies)); copies != 0) {
        SendMessage(fUpDown, UDM_SETPOS32, 0, copies);
      }
    }
  }

  bool Message(plat::Message& m) override {
    if (m.msg == WM_VSCROLL && reinterpret_cast<HWND>(m.lParam) == fUpDown &&
        LOWORD(m.wParam) == SB_THUMBPOSITION) {
      fSettingCopies = true;
      SetWindowText(fCopies, std::to_string(SendMessage(fUpDown, UDM_GETPOS32, 0, 0)));
      fSettingCopies = false;
      return true;
    }
    return false;
  }

 private:
  void Build() {
    AddLabel("Printer:", RECT{12, 16, 90, 32});
    fPrinters = AddControl("COMBOBOX", "", CBS_DROPDOWNLIST, RECT{90, 12, 348, 33}, kPrinterListId);
    for (const std::string& name : fSpec.destinations) {
      SendMessage(fPrinters, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    int count = static_cast<int>(fSpec.destinations.size());
    SendMessage(fPrinters, CB_SETCURSEL,
                static_cast<WPARAM>(std::clamp(fSpec.selected, 0, std::max(0, count - 1))), 0);
    AddLabel("File name:", RECT{12, 48, 90, 64});
    fFile = AddControl("EDIT", fSpec.outputFile, ES_AUTOHSCROLL, RECT{90, 44, 348, 65}, kPrintFileId,
                       WS_EX_CLIENTEDGE);
    // The suggested file name is selected whole so that typing replaces it.
    SendMessage(fFile, EM_SETSEL, 0, -1);
    AddLabel("Copies:", RECT{12, 80, 90, 96});
    // The same clamped count goes to the edit and the up-down, so the two start out agreeing.
    int copies = std::clamp(fSpec.copies, 1, kMaxCopies);
    fCopies = AddControl("EDIT", std::to_string(copies), ES_AUTOHSCROLL, RECT{90, 76, 140, 97}, kCopiesId,
                         WS_EX_CLIENTEDGE);
    fUpDown =
        AddControl("msctls_updown32", "", UDS_ARROWKEYS, RECT{140, 76, 156, 97}, kCopiesUpDownId, 0, false);
    // The up-down's range matches ParseCopies' limits, 1 to kMaxCopies.
    SendMessage(fUpDown, UDM_SETRANGE32, 1, kMaxCopies);
    SendMessage(fUpDown, UDM_SETPOS32, 0, copies);
    AddControl("BUTTON", "OK", BS_DEFPUSHBUTTON, RECT{192, 130, 267, 153}, IDOK);
    AddControl("BUTTON", "Cancel", BS_PUSHBUTTON, RECT{273, 130, 348, 153}, IDCANCEL);
  }

  // The file name takes input only for the entry that writes a file.
  void FileEntryChosen() {
    int selected = static_cast<int>(SendMessage(fPrinters, CB_GETCURSEL, 0, 0));
    // `selected >= 0` keeps "nothing selected" from matching a negative toFileIndex (both -1 would
    // otherwise enable the file name).
    EnableWindow(fFile, selected >= 0 && selected == fSpec.toFileIndex);
  }

  // The typed file (empty: the destination's own choice); false when it cannot be used.
  bool ChooseFile(std::string& file) {
    std::string text = GetWindowText(fFile);
    text.erase(0, text.find_first_not_of(' '));
    // Empty after trimming: an empty file, so the destination chooses its own name and the accept
    // goes on.
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty()) {
      file.clear();
      return true;
    }
    // A relative name is taken from the process's current folder, e.g. "out.ps" in /home/u becomes
    // "/home/u/out.ps".
    std::string path = dialogs::ResolvePath(dialogs::CurrentFolder(), text);
    if (dialogs::IsFolder(path)) {
      MessageBeep(0);
      SetFocus(fFile);
      return false;
    }
    if (dialogs::PathExists(path) &&
        MessageBox(Handle(), path + " already exists.\rDo you want to replace it?", fSpec.title,
                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
      SetFocus(fFile);
      return false;
    }
    file = path;
    return true;
  }

  // Held by reference: the spec must outlive the dialog, which PrintDlg gets by keeping the dialog
  // on its own stack.
  PrintDialogSpec& fSpec;
  HWND fPrinters = nullptr;
  HWND fFile = nullptr;
  HWND fCopies = nullptr;
  HWND fUpDown = nullptr;
  // True only for the moment Message writes the edit's text.
  bool fSettingCopies = false;
};

}  // namespace

bool PrintDlg(PrintDialogSpec& spec) {
  PrintDialog dialog(spec);
  return dialog.Execute();
}

}  // namespace plat
