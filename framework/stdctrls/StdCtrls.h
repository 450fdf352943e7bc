// The standard controls: TLabel (a caption painted by its parent), TButton (a push button with default,
// cancel and modal-result behaviour), TEdit (single-line edit), TMemo (multi-line edit whose Lines edit
// the window's text in place), TCheckBox, TGroupBox, TCustomListBox (the base of lists such as
// TFileListBox) and TComboBox.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/rtl/Classes.h"

OSTWICK_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
OSTWICK_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
OSTWICK_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
OSTWICK_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed)
OSTWICK_ENUM(TComboBoxStyle, csDropDown, csDropDownList)
OSTWICK_ENUM(TOwnerDrawStateFlag, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault)
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

// Draws item `index` of a list control into rect on the control's Canvas.
using TDrawItemEvent = std::function<void(TWinControl* control, int index, RECT rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

// The owner-draw state of a WM_DRAWITEM record.
TOwnerDrawState OwnerDrawState(UINT itemState);

// A caption painted by its parent: TCustomLabel does the work, TLabel publishes it. Descendants change
// the text drawn (GetLabelText) or how it is drawn (DoDrawText).
class TCustomLabel : public TGraphicControl {
  OSTWICK_CLASS(TCustomLabel, TGraphicControl)

 public:
  explicit TCustomLabel(TComponent* owner);

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment alignment);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool autoSize);
  TTextLayout Layout() const { return fLayout; }
  void SetLayout(TTextLayout layout);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool transparent);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool wordWrap);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool show);
  // The control that its accelerator ("&" letter) focuses.
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* control);
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  bool DefaultParentColor() const override { return true; }
  // The text shown: the caption.
  virtual std::string GetLabelText() const;
  // Draws (or with DT_CALCRECT measures) the text into rect with the DrawText flags.
  virtual void DoDrawText(RECT& rect, UINT flags);
  // The DrawText flags of the alignment, word wrap and accelerator settings.
  UINT TextFormat() const;
  // Resizes to the text when AutoSize holds (not while loading).
  void AdjustBounds();

 private:
  TAlignment fAlignment = taLeftJustify;
  bool fAutoSize = true;
  TTextLayout fLayout = tlTop;
  bool fTransparent = false;
  bool fWordWrap = false;
  bool fShowAccelChar = true;
  TWinControl* fFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  OSTWICK_CLASS(TLabel, TCustomLabel)

 public:
  using TCustomLabel::TCustomLabel;
  static void Publish(Publisher<TLabel>& p);
};

class TButton : public TWinControl {
  OSTWICK_CLASS(TButton, TWinControl)

 public:
  explicit TButton(TComponent* owner);
  static void Publish(Publisher<TButton>& p);

  // A default button is clicked by Enter, a cancel button by Escape, anywhere on the form.
  bool Default() const { return fDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return fCancel; }
  void SetCancel(bool value) { fCancel = value; }
  // Clicking sets the form's ModalResult to this value (when not mrNone).
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult result) { fModalResult = result; }
  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  TColor DefaultColor() const override { return clBtnFace; }
  bool DefaultTabStop() const override { return true; }
  // Whether the form's focused control is a button (which then takes Enter instead of the default one).
  bool FocusIsOnAButton() const;

 private:
  bool fDefault = false;
  bool fCancel = false;
  TModalResult fModalResult = mrNone;
  bool fActive = false;  // drawn as the default button now
};

// What TEdit and TMemo share.
class TCustomEdit : public TWinControl {
  OSTWICK_CLASS(TCustomEdit, TWinControl)

 public:
  explicit TCustomEdit(TComponent* owner);
  static void Publish(Publisher<TCustomEdit>& p);

  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int length);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly);
  char PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(char c);
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase charCase);
  bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool autoSelect) { fAutoSelect = autoSelect; }
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool hide);
  bool Modified() const;
  void SetModified(bool modified);
  // The height follows the font (AutoSize, on by default); OEMConvert is kept and has no effect here.
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool autoSize);
  bool OEMConvert() const { return fOEMConvert; }
  void SetOEMConvert(bool value);

  int SelStart();
  void SetSelStart(int start);
  int SelLength();
  void SetSelLength(int length);
  std::string SelText();
  void SetSelText(const std::string& text);
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  virtual void Change();
  bool DefaultTabStop() const override { return true; }
  // Makes the height the font's character height plus the border's.
  void AdjustHeight();
  bool fAutoSize = true;

 private:
  TFormBorderStyle fBorderStyle = bsSingle;
  bool fOEMConvert = false;
  int fMaxLength = 0;
  bool fReadOnly = false;
  char fPasswordChar = 0;
  TEditCharCase fCharCase = ecNormal;
  bool fAutoSelect = true;
  bool fHideSelection = true;
  bool fModified = false;
  int fSelStart = 0;
  int fSelLength = 0;
};

class TEdit : public TCustomEdit {
  OSTWICK_CLASS(TEdit, TCustomEdit)

 public:
  explicit TEdit(TComponent* owner);
  static void Publish(Publisher<TEdit>& p);
};

// The items of a list box or combo box: kept here, and in the control's window while it has one (through
// the window's insert, delete, reset and item-data messages). With Sorted, Add places a string in the
// order the window keeps (ASCII letters compared without regard to case); Insert puts it where asked.
class TListControlStrings : public TStrings {
 public:
  struct Messages {
    UINT insert;
    UINT remove;
    UINT reset;
    UINT setData;
    UINT getSel;
    UINT setSel;
  };
  TListControlStrings(TWinControl* control, const Messages& messages)
      : fControl(control), fMessages(messages) {}

  int Count() const override { return static_cast<int>(fItems.size()); }
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int index) const override;
  void PutObject(int index, void* object) override;
  int Add(const std::string& s) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;

  bool Sorted() const { return fSorted; }
  // Sorting an unsorted list orders its items.
  void SetSorted(bool sorted);
  // Puts every item into the control's newly made window.
  void FillWindow();

 private:
  HWND Window() const;
  void CheckIndex(int index, int count) const;
  struct Entry {
    std::string text;
    void* object = nullptr;
  };
  TWinControl* fControl;
  Messages fMessages;
  std::vector<Entry> fItems;
  bool fSorted = false;
};

// A list of strings with one selected: "LISTBOX" with a vertical scroll bar. Owner-drawn lists
// (lbOwnerDrawFixed) draw their items through DrawItem on Canvas: OnDrawItem when set, else the text. A
// selection the user makes fires OnClick, a double click OnDblClick.
class TCustomListBox : public TWinControl {
  OSTWICK_CLASS(TCustomListBox, TWinControl)

 public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const { return fItems.get(); }
  void SetItems(TStrings* items) { fItems->Assign(*items); }
  int ItemIndex() const;
  void SetItemIndex(int index);
  int TopIndex() const;
  void SetTopIndex(int index);
  int ItemHeight() const;
  void SetItemHeight(int height);
  TListBoxStyle Style() const { return fStyle; }
  void SetStyle(TListBoxStyle style);
  bool Sorted() const { return fItems->Sorted(); }
  void SetSorted(bool sorted);
  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  void Clear() { fItems->Clear(); }
  // The item under a client point, -1 when none.
  int ItemAtPos(POINT p) const;
  RECT ItemRect(int index) const;
  TCanvas* Canvas() const { return fCanvas.get(); }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  void DestroyWnd() override;
  bool DefaultTabStop() const override { return true; }
  // Draws one item of an owner-drawn list; the base fires OnDrawItem or draws the text.
  virtual void DrawItem(int index, RECT rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);

 private:
  void DrawItemMessage(TMessage& m);
  std::unique_ptr<TListControlStrings> fItems;
  std::unique_ptr<TControlCanvas> fCanvas;
  TListBoxStyle fStyle = lbStandard;
  TFormBorderStyle fBorderStyle = bsSingle;
  int fItemHeight = 16;
  int fItemIndex = -1;  // kept while there is no window
  int fTopIndex = 0;
};

// A selection field or edit field with a list that drops below it ("COMBOBOX"). OnChange fires when the
// user chooses an item (after Text shows it) or types in the edit field; OnExit when the focus leaves the
// box, its edit field included.
class TComboBox : public TWinControl {
  OSTWICK_CLASS(TComboBox, TWinControl)

 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;
  static void Publish(Publisher<TComboBox>& p);

  TStrings* Items() const { return fItems.get(); }
  void SetItems(TStrings* items) { fItems->Assign(*items); }
  int ItemIndex() const;
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return fStyle; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount() const { return fDropDownCount; }
  void SetDropDownCount(int count);
  bool DroppedDown() const;
  void SetDroppedDown(bool dropped);
  bool Sorted() const { return fItems->Sorted(); }
  void SetSorted(bool sorted);
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int length);
  // The edit field of a csDropDown box (null without a window or in a selection field).
  HWND EditHandle() const { return fEdit; }
  void Clear();
  bool Focused() const override;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  void DestroyWnd() override;
  bool DefaultTabStop() const override { return true; }
  std::string GetText() const override;
  void SetTextValue(const std::string& text) override;
  virtual void Change();

 private:
  // The messages of the edit field: focus for the form, keys for the box's key events and dialog keys.
  void EditMessage(HWND edit, TMessage& m, plat::ProcId self);
  void ReleaseEdit();
  std::unique_ptr<TListControlStrings> fItems;
  TComboBoxStyle fStyle = csDropDown;
  int fDropDownCount = 8;
  int fItemIndex = -1;  // kept while there is no window
  int fMaxLength = 0;
  HWND fEdit = nullptr;
  plat::ProcId fEditProc = 0;
};

// A box that can be ticked ("BUTTON" check box). Setting Checked fires OnClick, also from code; a click,
// the space bar or the caption's "&" letter toggles it.
class TCheckBox : public TWinControl {
  OSTWICK_CLASS(TCheckBox, TWinControl)

 public:
  explicit TCheckBox(TComponent* owner);
  static void Publish(Publisher<TCheckBox>& p);

  bool Checked() const { return fChecked; }
  void SetChecked(bool checked);
  void Toggle() { SetChecked(!fChecked); }
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  TColor DefaultColor() const override { return clBtnFace; }
  bool DefaultTabStop() const override { return true; }

 private:
  bool fChecked = false;
};

// A container with an etched frame and its caption in the frame's top line. Its "&" letter focuses the
// first control inside it.
class TGroupBox : public TCustomControl {
  OSTWICK_CLASS(TGroupBox, TCustomControl)

 public:
  explicit TGroupBox(TComponent* owner);
  void WndProc(TMessage& message) override;

 protected:
  void AdjustClientRect(RECT& rect) const override;
  void Paint() override;
  TColor DefaultColor() const override { return clBtnFace; }
};

class TMemo;

// The lines of a memo: read from and written into the memo's text in place (appending a line does not
// set the whole text again). The start offsets of the lines are kept between calls and brought up to date
// by each change made here, so that counting, reading and writing a line costs that line, not the whole
// text; any other change of the text (typing, SetText, a handler changing it) makes them be found anew.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TMemo* memo) : fMemo(memo) {}
  int Count() const override;
  const std::string& Get(int index) const override;
  void Put(int index, const std::string& s) override;
  void* GetObject(int) const override { return nullptr; }
  void PutObject(int, void*) override {}
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  void Clear() override;
  std::string Text() const override;
  void SetText(const std::string& text) override;

 private:
  // Finds the line starts anew when the text changed behind their back.
  void Sync() const;
  void CheckIndex(int index, int count) const;
  std::size_t LineEnd(std::size_t index) const;
  bool EndsWithBreak() const;
  // Replaces bytes [from, to) of the text and brings the line starts up to date.
  void Replace(std::size_t from, std::size_t to, const std::string& text);
  TMemo* fMemo;
  mutable std::string fLine;
  mutable std::vector<std::size_t> fStarts;  // where each line begins
  mutable std::size_t fSize = 0;             // the length of the text they describe
  mutable std::uint64_t fChanges = 0;        // the memo's change count they describe
  mutable bool fWindowed = false;            // whether the text was the window's
  mutable bool fValid = false;
};

class TMemo : public TCustomEdit {
  OSTWICK_CLASS(TMemo, TCustomEdit)

 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  static void Publish(Publisher<TMemo>& p);

  TStrings* Lines() const { return fLines.get(); }
  void SetLines(TStrings* lines) { fLines->Assign(*lines); }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment alignment);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool wordWrap);
  bool WantReturns() const { return fWantReturns; }
  void SetWantReturns(bool want) { fWantReturns = want; }
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool want) { fWantTabs = want; }
  // Scrolls so that the caret is visible.
  void ScrollCaret();
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  friend class TMemoStrings;
  // Replaces bytes [from, to) of the text, in the window when it exists.
  void ReplaceRange(std::size_t from, std::size_t to, const std::string& text);
  // Bytes [from, to) of the text, without copying the rest.
  std::string TextRange(std::size_t from, std::size_t to) const;
  std::size_t TextLength() const;

  std::unique_ptr<TMemoStrings> fLines;
  std::uint64_t fTextChanges = 0;  // counts every change of the text, made anywhere
  TAlignment fAlignment = taLeftJustify;
  TScrollStyle fScrollBars = ssNone;
  bool fWordWrap = true;
  bool fWantReturns = true;
  bool fWantTabs = false;
};

// Registers the classes of this library and of the control framework for form resources.
void RegisterStdControls();
