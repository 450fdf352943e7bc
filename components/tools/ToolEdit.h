// Edit fields with a button at their right end: TCustomComboEdit (a masked edit that owns a TEditButton
// in a small container), the file-and-folder base TFileDirEdit, which takes names dropped from the shell,
// TFilenameEdit (the button opens a file dialog) and TDirectoryEdit (the button opens a folder dialog).
// The text never runs under the button: the edit's formatting rectangle ends before it.
#pragma once

#include <functional>
#include <string>

#include "components/tools/UxSpeedButton.h"
#include "framework/rtl/Exception.h"
#include "framework/stdctrls/Dialogs.h"
#include "framework/stdctrls/Mask.h"

OSTWICK_EXCEPTION_CLASS(EComboEditError, Exception);

OSTWICK_ENUM(TGlyphKind, gkCustom, gkDefault, gkDropDown, gkEllipsis)
OSTWICK_ENUM(TDirDialogKind, dkFramework, dkWin32)
OSTWICK_ENUM(TFileDialogKind, dkOpen, dkSave, dkOpenPicture, dkSavePicture)

using TExecOpenDialogEvent = std::function<void(TObject* sender, std::string& name, bool& action)>;

class TCustomComboEdit;

// The combo edit's button: pressing it focuses the edit first, and its left frame blends into the edit.
class TEditButton : public TUxSpeedButton {
  OSTWICK_CLASS(TEditButton, TUxSpeedButton)

 public:
  explicit TEditButton(TComponent* owner);
  // Suppresses the next Click (set when a press only closes the edit's popup).
  bool NoAction() const { return fNoAction; }
  void SetNoAction(bool value) { fNoAction = value; }
  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  bool fNoAction = false;
};

class TCustomComboEdit : public TCustomMaskEdit {
  OSTWICK_CLASS(TCustomComboEdit, TCustomMaskEdit)

 public:
  explicit TCustomComboEdit(TComponent* owner);
  ~TCustomComboEdit() override;

  TEditButton* Button() const { return fButton; }
  TWinControl* ButtonContainer() const { return fBtnControl; }
  std::string ButtonHint() const { return fButton->Hint(); }
  void SetButtonHint(const std::string& value) { fButton->SetHint(value); }
  int ButtonWidth() const { return fButton->Width(); }
  void SetButtonWidth(int value);
  TShortCut ClickKey() const { return fClickKey; }
  void SetClickKey(TShortCut value) { fClickKey = value; }
  bool DirectInput() const { return fDirectInput; }
  void SetDirectInput(bool value);
  TBitmap* Glyph() const { return fButton->Glyph(); }
  void SetGlyph(TBitmap* value);
  TGlyphKind GlyphKind() const { return fGlyphKind; }
  void SetGlyphKind(TGlyphKind value);
  int NumGlyphs() const { return fButton->NumGlyphs(); }
  void SetNumGlyphs(int value);
  // The component's own read-only state; the window is read-only while this holds or DirectInput is off.
  bool ReadOnly() const { return GetReadOnly(); }
  void SetReadOnly(bool value);
  bool PopupVisible() const { return fPopupVisible; }
  // Whether the form stream holds the glyph (gkCustom only) and the button width (when not the kind's own).
  bool IsGlyphStored() const { return fGlyphKind == gkCustom; }
  bool IsButtonWidthStored() const;

  TNotifyEvent OnButtonClick;

  // What the button does (when the edit is not read-only): fires OnButtonClick.
  virtual void ButtonClick();
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool EditCanModify() override { return !ReadOnly(); }
  void Change() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // The glyph of gkDefault; mustFree tells whether the caller frees it. Base: none.
  virtual TBitmap* DefaultButtonGlyph(bool& mustFree);
  // The popup slots: they act only while a popup control is set (SetPopup).
  virtual void OpenPopup();
  virtual void PlacePopup();
  virtual void ConcealPopup(bool accept);
  virtual bool PopupAccepts() { return true; }
  // The popup's value into the text; the text into the popup; the popup's current value.
  virtual void TakePopupValue(const std::string& value);
  virtual void PutPopupValue(const std::string& value);
  virtual std::string FetchPopupValue();
  virtual void PopupTextChanged() {}
  virtual bool GetReadOnly() const { return fReadOnly; }
  TWinControl* Popup() const { return fPopup; }
  void SetPopup(TWinControl* popup) { fPopup = popup; }
  // Builds the glyph of the current kind.
  void RecreateGlyph();
  void Notification(TComponent* component, TOperation operation) override;

  std::uint8_t fDefNumGlyphs = 1;

 private:
  void EditButtonClick();
  void UpdateButtonBounds();
  void SetEditRect();
  int MinHeight();

  TEditButton* fButton = nullptr;
  TWinControl* fBtnControl = nullptr;
  TShortCut fClickKey = 0x8028;  // Alt+Down
  bool fReadOnly = false;
  bool fDirectInput = true;
  bool fAlwaysEnable = false;
  TAlignment fAlignment = taLeftJustify;
  bool fPopupVisible = false;
  bool fFocused = false;
  std::uint8_t fPopupAlign = 0;
  TGlyphKind fGlyphKind = gkCustom;
  TWinControl* fPopup = nullptr;
};

// The base of the file and folder edits: names dropped from the shell (AcceptFiles) enter through
// ReceiveName, and the dialogs are framed by OnBeforeDialog and OnAfterDialog.
class TFileDirEdit : public TCustomComboEdit {
  OSTWICK_CLASS(TFileDirEdit, TCustomComboEdit)

 public:
  explicit TFileDirEdit(TComponent* owner);

  bool AcceptFiles() const { return fAcceptFiles; }
  void SetAcceptFiles(bool value);
  TNotifyEvent OnDropFiles;
  TExecOpenDialogEvent OnBeforeDialog;
  TExecOpenDialogEvent OnAfterDialog;

  // The text's names in their long or short form.
  virtual std::string LongName() const = 0;
  virtual std::string ShortName() const = 0;
  // How one dropped name enters the edit; forgetting the names received before.
  virtual void ReceiveName(const std::string& name) = 0;
  virtual void ClearNames() {}
  void WndProc(TMessage& message) override;

 protected:
  void CreateHandle() override;
  void DestroyWnd() override;
  TBitmap* DefaultButtonGlyph(bool& mustFree) override;
  virtual void BeforeDialog(std::string& name, bool& action);
  virtual void AfterDialog(std::string& name, bool& action);
  void DropFiles(TMessage& message);

  unsigned fErrMode = 0;
  bool fMultipleDirs = false;

 private:
  bool fAcceptFiles = false;
};

// A folder name; the button opens a folder dialog. With MultipleDirs names are kept separated by ";".
class TDirectoryEdit : public TFileDirEdit {
  OSTWICK_CLASS(TDirectoryEdit, TFileDirEdit)

 public:
  explicit TDirectoryEdit(TComponent* owner);
  static void Publish(Publisher<TDirectoryEdit>& p);

  const std::string& InitialDir() const { return fInitialDir; }
  void SetInitialDir(const std::string& value) { fInitialDir = value; }
  const std::string& DialogText() const { return fDialogText; }
  void SetDialogText(const std::string& value) { fDialogText = value; }
  TDirDialogKind DialogKind() const { return fDialogKind; }
  void SetDialogKind(TDirDialogKind value) { fDialogKind = value; }
  bool MultipleDirs() const { return fMultipleDirs; }
  void SetMultipleDirs(bool value) { fMultipleDirs = value; }
  TSelectDirOpts DialogOptions() const { return fDialogOptions; }
  void SetDialogOptions(TSelectDirOpts value) { fDialogOptions = value; }

  // Opens the folder dialog at the text's folder (the initial folder for an empty text, "/" for one that
  // is no folder); the chosen folder replaces the text or, with MultipleDirs, is added after ";".
  void ButtonClick() override;
  std::string LongName() const override;
  std::string ShortName() const override;
  void ReceiveName(const std::string& name) override;

 private:
  std::string ConvertNames(std::string (*convert)(const std::string&)) const;

  TSelectDirOpts fDialogOptions;
  std::string fInitialDir;
  std::string fDialogText;
  TDirDialogKind fDialogKind = dkFramework;
};

// A file name: the text may hold the name in double quotes (names with blanks) and further words.
class TFilenameEdit : public TFileDirEdit {
  OSTWICK_CLASS(TFilenameEdit, TFileDirEdit)

 public:
  explicit TFilenameEdit(TComponent* owner);
  static void Publish(Publisher<TFilenameEdit>& p);

  // The text clipped to its first name; setting validates the name and quotes a name with a blank
  // (EComboEditError "Invalid file name - %s" for an invalid one, the text unchanged).
  std::string FileName() const;
  void SetFileName(const std::string& value);

  // The dialog the button opens (owned; replaced when DialogKind changes) and its properties.
  TOpenDialog* Dialog() const { return fDialog; }
  TFileDialogKind DialogKind() const { return fDialogKind; }
  void SetDialogKind(TFileDialogKind value);
  std::string DefaultExt() const { return fDialog->DefaultExt(); }
  void SetDefaultExt(const std::string& value) { fDialog->SetDefaultExt(value); }
  TFileEditStyle FileEditStyle() const { return fDialog->FileEditStyle(); }
  void SetFileEditStyle(TFileEditStyle value) { fDialog->SetFileEditStyle(value); }
  std::string Filter() const { return fDialog->Filter(); }
  void SetFilter(const std::string& value) { fDialog->SetFilter(value); }
  int FilterIndex() const { return fDialog->FilterIndex(); }
  void SetFilterIndex(int value) { fDialog->SetFilterIndex(value); }
  std::string InitialDir() const { return fDialog->InitialDir(); }
  void SetInitialDir(const std::string& value) { fDialog->SetInitialDir(value); }
  TStrings* HistoryList() const { return fDialog->HistoryList(); }
  void SetHistoryList(TStrings* value) { fDialog->SetHistoryList(value); }
  TOpenOptions DialogOptions() const { return fDialog->Options(); }
  // Also takes several dropped names with ofAllowMultiSelect (and forgets them without it).
  void SetDialogOptions(TOpenOptions value);
  std::string DialogTitle() const { return fDialog->Title(); }
  void SetDialogTitle(const std::string& value) { fDialog->SetTitle(value); }
  bool IsFilterStored() const;
  bool IsDialogTitleStored() const;

  // Opens the dialog preset with the text's folder and name; the chosen name becomes the text, quoted
  // when it holds a blank.
  void ButtonClick() override;
  std::string LongName() const override;
  std::string ShortName() const override;
  void ReceiveName(const std::string& name) override;
  void ClearNames() override;

 private:
  void CreateEditDialog();

  TOpenDialog* fDialog = nullptr;
  TFileDialogKind fDialogKind = dkOpen;
};
