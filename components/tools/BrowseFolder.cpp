// The folder chooser.
#include "components/tools/BrowseFolder.h"

#include <vector>

#include "components/tools/UxUtils.h"
#include "framework/controls/Controls.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/Dialogs.h"

namespace {

// The control id of the added help button; DialogProc recognises its clicks by this id.
constexpr int kHelpButtonId = 0xFFFF;
// The client x of the help button; its y and size come from the dialog's first button.
constexpr int kHelpButtonLeft = 12;

// The code is printed as a signed int, and the text is "Unspecified error" whatever the code.
[[noreturn]] void RaiseSystemError(plat::HRESULT code) {
  throw EOSError(Format("System Error.  Code: %d.\r\n%s", {static_cast<int>(code), "Unspecified error"}));
}

// The program's enabled top-level windows, disabled while a dialog is shown and enabled again after it.
class DisabledWindows {
 public:
  // Only visible, enabled windows other than keep are disabled and remembered, so windows that
  // were already disabled stay disabled afterwards.
  explicit DisabledWindows(HWND keep) {
    for (HWND h : plat::GetTopLevelWindows()) {
      if (h != keep && plat::IsWindowVisible(h) && plat::IsWindowEnabled(h)) {
        plat::EnableWindow(h, false);
        fWindows.push_back(h);
      }
    }
  }
  // Windows destroyed while the dialog was up are skipped.
  ~DisabledWindows() {
    for (HWND h : fWindows) {
      if (plat::IsWindow(h)) {
        plat::EnableWindow(h, true);
      }
    }
  }
  // Copying is deleted so that only one destructor re-enables each recorded window.
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  std::vector<HWND> fWindows;
};

}  // namespace

TBrowseFolderDlg::TBrowseFolderDlg(TComponent* owner) : TComponent(owner) {}

TBrowseFolderDlg::~TBrowseFolderDlg() {
  // The window procedure is removed only while the dialog window still exists; DialogProc clears
  // both on WM_NCDESTROY.
  if (fHandle != nullptr && fProc != 0) {
    plat::RemoveWindowProc(fHandle, fProc);
  }
}

void TBrowseFolderDlg::Publish(Publisher<TBrowseFolderDlg>& p) {
  p.Property("BrowseKind", &TBrowseFolderDlg::BrowseKind, &TBrowseFolderDlg::SetBrowseKind)
      .Default(bfFolders);
  p.Property("DesktopRoot", &TBrowseFolderDlg::DesktopRoot, &TBrowseFolderDlg::SetDesktopRoot).Default(true);
  p.Property("DialogText", &TBrowseFolderDlg::DialogText, &TBrowseFolderDlg::SetDialogText).Default("");
  p.Property("FolderName", &TBrowseFolderDlg::FolderName, &TBrowseFolderDlg::SetFolderName).Default("");
  p.Property("HelpContext", &TBrowseFolderDlg::HelpContext, &TBrowseFolderDlg::SetHelpContext).Default(0);
  p.Property("Position", &TBrowseFolderDlg::Position, &TBrowseFolderDlg::SetPosition).Default(dpScreenCenter);
  p.Event("OnInitialized", &TBrowseFolderDlg::OnInitialized);
  p.Event("OnSelChanged", &TBrowseFolderDlg::OnSelChanged);
}

bool TBrowseFolderDlg::Execute() {
  // The root is the network for bfComputers; otherwise it is the desktop or the drives folder,
  // depending on DesktopRoot.
  const int rootKind = fBrowseKind == bfComputers ? plat::CSIDL_NETWORK
                       : fDesktopRoot             ? plat::CSIDL_DESKTOP
                                                  : plat::CSIDL_DRIVES;
  plat::LPITEMIDLIST root = nullptr;
  const plat::HRESULT rootResult = plat::SHGetSpecialFolderLocation(Application->Handle(), rootKind, &root);
  // A success code with no item list still raises, as E_FAIL.
  if (rootResult != plat::S_OK || root == nullptr) {
    RaiseSystemError(rootResult != plat::S_OK ? rootResult : plat::E_FAIL);
  }
  std::string displayName;
  plat::BROWSEINFO info;
  info.hwndOwner = Application->Handle();
  info.pidlRoot = root;
  // The browser writes the chosen item's display name here; it is read only after a choice.
  info.pszDisplayName = &displayName;
  info.lpszTitle = fDialogText;
  info.ulFlags = fBrowseKind == bfComputers ? plat::BIF_BROWSEFORCOMPUTER
                                            : plat::BIF_RETURNONLYFSDIRS | plat::BIF_RETURNFSANCESTORS;
  // The callback runs on the dialog's messages while SHBrowseForFolder blocks, and reaches
  // Initialized and SelectionChanged through Callback.
  info.lpfn = [this](HWND hwnd, UINT message, LPARAM lParam, LPARAM) {
    return Callback(hwnd, message, lParam);
  };
  // These are cleared before the run; during it SelectionChanged fills them, and a cancel keeps
  // what the last selection set.
  fDisplayName.clear();
  fSelectedName.clear();
  plat::LPITEMIDLIST chosen = nullptr;
  // The active window is remembered before other windows are disabled, and it is made active again
  // after the dialog closes.
  const HWND active = plat::GetActiveWindow();
  try {
    // The scope ends with the try block, so the windows are enabled again before the active window
    // is restored, and also when the browser throws.
    DisabledWindows disabled(Application->Handle());
    chosen = plat::SHBrowseForFolder(info);
  } catch (...) {
    // On failure the root is freed and the dialog handle and procedure id are forgotten before the
    // exception passes on.
    plat::ILFree(root);
    fHandle = nullptr;
    fProc = 0;
    throw;
  }
  fHandle = nullptr;
  fProc = 0;
  plat::ILFree(root);
  if (active != nullptr && plat::IsWindow(active)) {
    plat::SetActiveWindow(active);
  }
  if (chosen == nullptr) {
    return false;
  }
  fImageIndex = info.iImage;
  fDisplayName = displayName;
  std::string path;
  // Computers have no path, so only the display name is used; a folder without a file-system path
  // raises E_FAIL after the item is freed.
  const bool hasPath = fBrowseKind == bfComputers || plat::SHGetPathFromIDList(chosen, path);
  plat::ILFree(chosen);
  if (!hasPath) {
    RaiseSystemError(plat::E_FAIL);
  }
  fFolderName = fBrowseKind == bfComputers ? displayName : uxutils::StripTrailingBackslash(path);
  return true;
}

int TBrowseFolderDlg::Callback(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == plat::BFFM_INITIALIZED) {
    Initialized(hwnd);
  } else if (message == plat::BFFM_SELCHANGED) {
    SelectionChanged(hwnd, reinterpret_cast<plat::LPCITEMIDLIST>(lParam));
  }
  return 0;
}

void TBrowseFolderDlg::Initialized(HWND hwnd) {
  // The handle is kept for Handle() and for removing the window procedure in the destructor.
  fHandle = hwnd;
  if (fPosition == dpScreenCenter) {
    uxutils::CenterWindowOnScreen(hwnd);
  }
  // Subclasses the dialog so that help clicks and WM_NCDESTROY reach DialogProc.
  fProc = plat::AddWindowProc(
      hwnd, [this](HWND h, plat::Message& message, plat::ProcId self) { DialogProc(h, message, self); });
  // wParam 1 tells the browser that lParam is a path string; a folder name that does not exist is
  // not passed.
  if (fBrowseKind == bfComputers || uxutils::FolderExists(fFolderName)) {
    plat::SendMessage(hwnd, plat::BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(fFolderName.c_str()));
  }
  if (fHelpContext != 0) {
    AddHelpButton(hwnd);
  }
  if (OnInitialized) {
    OnInitialized(this);
  }
}

void TBrowseFolderDlg::AddHelpButton(HWND hwnd) {
  // The first child of class BUTTON gives the row and size; with none, no help button is added.
  HWND first = nullptr;
  for (HWND child : plat::GetChildWindows(hwnd)) {
    if (plat::GetClassName(child) == "BUTTON") {
      first = child;
      break;
    }
  }
  if (first == nullptr) {
    return;
  }
  RECT r;
  plat::GetWindowRect(first, r);
  // The button's screen top-left is turned into dialog client coordinates, so the help button
  // shares its row.
  POINT topLeft{r.left, r.top};
  plat::ScreenToClient(hwnd, topLeft);
  HWND help = plat::CreateWindowEx(0, "BUTTON", "&Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kHelpButtonLeft,
                                   topLeft.y, r.right - r.left, r.bottom - r.top, hwnd, kHelpButtonId);
  // The new button takes the dialog's font.
  plat::SendMessage(help, WM_SETFONT, static_cast<WPARAM>(plat::SendMessage(hwnd, WM_GETFONT, 0, 0)), 0);
}

void TBrowseFolderDlg::SelectionChanged(HWND hwnd, plat::LPCITEMIDLIST item) {
  // A null item clears the names and, for folders, disables OK.
  fDisplayName = item != nullptr ? item->displayName : std::string();
  if (fBrowseKind == bfComputers) {
    fSelectedName = fDisplayName;
  } else {
    std::string path;
    if (item != nullptr && plat::SHGetPathFromIDList(item, path)) {
      fSelectedName = path;
      // OK is enabled only when the path names an existing folder.
      plat::SendMessage(hwnd, plat::BFFM_ENABLEOK, 0, uxutils::FolderExists(path) ? 1 : 0);
    } else {
      fSelectedName.clear();
      plat::SendMessage(hwnd, plat::BFFM_ENABLEOK, 0, 0);
    }
  }
  if (OnSelChanged) {
    OnSelChanged(this);
  }
}

void TBrowseFolderDlg::DialogProc(HWND hwnd, plat::Message& message, plat::ProcId self) {
  // A high word of 0 is the click notification; the click is consumed and not passed on.
  if (message.msg == WM_COMMAND && LOWORD(message.wParam) == kHelpButtonId && HIWORD(message.wParam) == 0) {
    Application->HelpContext(fHelpContext);
    return;
  }
  // These are cleared before the previous procedure runs, so the destructor does not remove a
  // procedure from a window that is gone.
  if (message.msg == WM_NCDESTROY) {
    fHandle = nullptr;
    fProc = 0;
  }
  plat::CallPreviousProc(hwnd, self, message);
}

namespace uxutils {

bool SelectFolder(std::string& folderName, const std::string& dialogText, int helpContext) {
  // Without new-style controls the framework's directory dialog is used, with default options and
  // without dialogText.
  if (!NewStyleControls) {
    return SelectDirectory(folderName, TSelectDirOpts{}, helpContext);
  }
  // Kind, root and position keep their defaults: folders, the desktop and the screen centre.
  TBrowseFolderDlg dialog(nullptr);
  dialog.SetDialogText(dialogText);
  dialog.SetFolderName(folderName);
  dialog.SetHelpContext(helpContext);
  if (!dialog.Execute()) {
    return false;
  }
  // folderName changes only when a folder is chosen.
  folderName = dialog.FolderName();
  return true;
}

}  // namespace uxutils
