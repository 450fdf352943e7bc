// The folder chooser of the tool library: TBrowseFolderDlg shows the platform's folder browser, centred,
// with the folder to start at selected, OK only for existing folders and, with a help context, a "&Help"
// button; SelectFolder runs it (or the framework's directory dialog on old-style platforms).
//
// Roots here: the desktop is the home folder (with its Desktop) above "/", the folder of drives is "/";
// there is no network neighbourhood, so bfComputers fails with EOSError.
#pragma once

#include <string>

#include "framework/classes/Component.h"
#include "framework/controls/Graphics.h"
#include "framework/rtl/Exception.h"
#include "platform/dialogs/CommDlg.h"

// A failure of the system's shell services, with the system's code and text.
OSTWICK_EXCEPTION_CLASS(EOSError, Exception);

OSTWICK_ENUM(TBrowseKind, bfFolders, bfComputers)
OSTWICK_ENUM(TDialogPosition, dpDefault, dpScreenCenter)

class TBrowseFolderDlg : public TComponent {
  OSTWICK_CLASS(TBrowseFolderDlg, TComponent)

 public:
  explicit TBrowseFolderDlg(TComponent* owner);
  ~TBrowseFolderDlg() override;
  static void Publish(Publisher<TBrowseFolderDlg>& p);

  TBrowseKind BrowseKind() const { return fBrowseKind; }
  void SetBrowseKind(TBrowseKind value) { fBrowseKind = value; }
  bool DesktopRoot() const { return fDesktopRoot; }
  void SetDesktopRoot(bool value) { fDesktopRoot = value; }
  const std::string& DialogText() const { return fDialogText; }
  void SetDialogText(const std::string& value) { fDialogText = value; }
  // In: the folder to select first; out: the chosen folder (without a trailing "/") or computer.
  const std::string& FolderName() const { return fFolderName; }
  void SetFolderName(const std::string& value) { fFolderName = value; }
  int HelpContext() const { return fHelpContext; }
  void SetHelpContext(int value) { fHelpContext = value; }
  TDialogPosition Position() const { return fPosition; }
  void SetPosition(TDialogPosition value) { fPosition = value; }

  TNotifyEvent OnInitialized;
  TNotifyEvent OnSelChanged;

  // The display name of the last selection and the image the system gives the chosen item.
  const std::string& DisplayName() const { return fDisplayName; }
  int ImageIndex() const { return fImageIndex; }
  // The dialog's window while it is shown.
  HWND Handle() const { return fHandle; }

  // Shows the dialog modally; true when the user chose an item.
  bool Execute();

 private:
  int Callback(HWND hwnd, UINT message, LPARAM lParam);
  void Initialized(HWND hwnd);
  void SelectionChanged(HWND hwnd, plat::LPCITEMIDLIST item);
  void AddHelpButton(HWND hwnd);
  void DialogProc(HWND hwnd, plat::Message& message, plat::ProcId self);

  TBrowseKind fBrowseKind = bfFolders;
  bool fDesktopRoot = true;
  std::string fDialogText;
  std::string fFolderName;
  int fHelpContext = 0;
  TDialogPosition fPosition = dpScreenCenter;
  std::string fDisplayName;
  std::string fSelectedName;
  int fImageIndex = 0;
  HWND fHandle = nullptr;
  plat::ProcId fProc = 0;
};

namespace uxutils {

// Shows a folder chooser with the text and help context, starting at folderName; true with the chosen
// folder in folderName.
bool SelectFolder(std::string& folderName, const std::string& dialogText, int helpContext);

}  // namespace uxutils
