// The framework's dialog routines: MessageDlg with its kinds and buttons, ShowMessage, InputBox and
// InputQuery. They are modal and break lines at "\r\n" and "\r"; without a display they answer as the
// platform dialogs do (platform/dialogs/Dialogs.h).
#pragma once

#include <string>

#include "framework/controls/Forms.h"
#include "platform/gfx/Bitmap.h"

OSTWICK_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
OSTWICK_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
             mbYesToAll, mbHelp)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Shows msg with the kind's caption ("Warning", "Error", "Information", "Confirmation"; the application's
// title for mtCustom) and the buttons in their fixed order; returns the modal result of the button chosen
// (mrYes ...). The default button is OK, else Yes, else the first one; Escape stands for Cancel, else No,
// else OK.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// The message with an OK button, captioned with the application's title.
void ShowMessage(const std::string& msg);
// The classic message box of the application (caption empty: "Error").
int ApplicationMessageBox(const std::string& text, const std::string& caption, unsigned flags);
// Asks for a line of text; Cancel leaves value as it was and returns false.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The text entered, or defaultValue on Cancel.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);

// ---- The common dialog components ----
//
// Components that show the platform's common dialogs (platform/dialogs/CommDlg.h) from Execute, which
// returns true when the user accepted and leaves the results in the component's properties. Their owner
// form (or the application's main form) owns the dialog window. Without a display Execute writes the
// dialog's title to standard error and returns false.

OSTWICK_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp,
             ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist,
             ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton,
             ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing)
using TOpenOptions = TSet<TOpenOption>;
OSTWICK_ENUM(TFileEditStyle, fsEdit, fsComboBox)

class TCommonDialog : public TComponent {
  OSTWICK_CLASS(TCommonDialog, TComponent)

 public:
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  static void Publish(Publisher<TCommonDialog>& p);

  int HelpContext() const { return fHelpContext; }
  void SetHelpContext(int context) { fHelpContext = context; }
  virtual bool Execute() = 0;

 protected:
  // The window that owns the dialog: the owner form's, else the active or main form's.
  HWND OwnerWindow() const;

 private:
  int fHelpContext = 0;
};

// Open: Filter is "text|masks;masks|text|masks" (masks matched without regard to case), FilterIndex counts
// from 1. Options: ofOverwritePrompt asks before an existing file is named (save), ofPathMustExist refuses
// a name in a missing folder, ofFileMustExist a missing file (open), ofAllowMultiSelect takes several
// names in double quotes into Files; ofHideReadOnly, ofNoChangeDir and ofNoNetworkButton have nothing to
// do (there is no read-only box nor network button, and the current folder never changes). DefaultExt,
// with or without its dot, is added to a name typed without extension. FileEditStyle and HistoryList are
// kept for whoever hands them on; the dialog shows a plain name field.
class TOpenDialog : public TCommonDialog {
  OSTWICK_CLASS(TOpenDialog, TCommonDialog)

 public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;
  static void Publish(Publisher<TOpenDialog>& p);

  const std::string& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(const std::string& ext) { fDefaultExt = ext; }
  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& name) { fFileName = name; }
  TStrings* Files() const { return fFiles.get(); }
  const std::string& Filter() const { return fFilter; }
  void SetFilter(const std::string& filter) { fFilter = filter; }
  int FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int index) { fFilterIndex = index; }
  const std::string& InitialDir() const { return fInitialDir; }
  void SetInitialDir(const std::string& dir) { fInitialDir = dir; }
  TOpenOptions Options() const { return fOptions; }
  void SetOptions(TOpenOptions options) { fOptions = options; }
  const std::string& Title() const { return fTitle; }
  void SetTitle(const std::string& title) { fTitle = title; }
  TFileEditStyle FileEditStyle() const { return fFileEditStyle; }
  void SetFileEditStyle(TFileEditStyle style) { fFileEditStyle = style; }
  TStrings* HistoryList() const { return fHistoryList.get(); }
  void SetHistoryList(TStrings* list) { fHistoryList->Assign(*list); }

  bool Execute() override;

 protected:
  // Runs the platform dialog (open or save) with the properties and takes its answer back.
  bool Run(bool save);
  // Pictures for the preview box; none for plain file dialogs.
  virtual bool Preview(const std::string& path, plat::Bitmap& picture);
  virtual bool HasPreview() const { return false; }

 private:
  std::string fDefaultExt;
  std::string fFileName;
  std::unique_ptr<TStringList> fFiles;
  std::string fFilter;
  int fFilterIndex = 1;
  std::string fInitialDir;
  TOpenOptions fOptions{ofHideReadOnly};
  std::string fTitle;
  TFileEditStyle fFileEditStyle = fsEdit;
  std::unique_ptr<TStringList> fHistoryList;
};

class TSaveDialog : public TOpenDialog {
  OSTWICK_CLASS(TSaveDialog, TOpenDialog)

 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
  bool Execute() override;
};

// The filter of the pictures a TPicture loads that are of graphicClass or a class derived from it: an
// "All" entry first, then one entry per kind ("All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|
// Icons (*.ico)|*.ico" for TGraphic).
std::string GraphicFilter(const ClassInfo& graphicClass);

// Open and save dialogs with a preview of the selected picture (and its size); the filter starts as
// GraphicFilter(TGraphic).
class TOpenPictureDialog : public TOpenDialog {
  OSTWICK_CLASS(TOpenPictureDialog, TOpenDialog)

 public:
  explicit TOpenPictureDialog(TComponent* owner);

 protected:
  bool Preview(const std::string& path, plat::Bitmap& picture) override;
  bool HasPreview() const override { return true; }
};

class TSavePictureDialog : public TOpenPictureDialog {
  OSTWICK_CLASS(TSavePictureDialog, TOpenPictureDialog)

 public:
  explicit TSavePictureDialog(TComponent* owner) : TOpenPictureDialog(owner) {}
  bool Execute() override;
};

// Where to print: the program's printer's destinations (Printer(), framework/controls/Printers.h) with
// its current one chosen, a file name for "Print to file (PDF)" (a question before an existing file is
// named) and the copies. On OK the choice becomes the printer's PrinterIndex, OutputFile and Copies, and
// Copies here. With no destination at all it says so and returns false.
class TPrintDialog : public TCommonDialog {
  OSTWICK_CLASS(TPrintDialog, TCommonDialog)

 public:
  explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
  static void Publish(Publisher<TPrintDialog>& p);

  // 0: the printer's own number of copies.
  int Copies() const { return fCopies; }
  void SetCopies(int copies) { fCopies = copies; }
  bool Execute() override;

 private:
  int fCopies = 0;
};

// ---- Choosing a folder ----

OSTWICK_ENUM(TSelectDirOpt, sdAllowCreate, sdPerformCreate, sdPrompt)
using TSelectDirOpts = TSet<TSelectDirOpt>;

// A modal folder chooser ("Select Directory") on "/" starting at `directory` ("/" when it is not an
// existing folder). A typed path that is not an existing folder is refused with a message, unless
// sdAllowCreate: then with sdPrompt the user is asked whether to create it (No keeps the dialog open), and
// with sdPerformCreate it is created with its missing parents (a failure is reported and keeps the dialog
// open). True with the chosen folder in `directory`.
bool SelectDirectory(std::string& directory, TSelectDirOpts options, int helpContext);

// Registers the dialog components for form resources.
void RegisterDialogs();
