// TRichEdit, the framework's rich edit over the "RichEdit20A" window class, with its Lines (TStrings
// that edit the control's text in place) and TTextAttributes, the character attributes of its selection.
//
// Positions (SelStart, SelLength) are byte offsets in the text, in which a line break (CR LF) counts as
// two; Lines[i] is line i without its break. Lines has no empty line after a final break, and its Text ends
// every line with CR LF. Assigning Lines (Assign, Text) replaces the whole text at once, in the control's
// font, and empties the undo stacks. BeginUpdate and EndUpdate on Lines (nested) stop the control's
// painting until the outermost EndUpdate.
//
// Font is the control's default character format (the format of text never formatted otherwise), Color
// its background. WordWrap is kept for form resources; lines are never wrapped. The control has no length
// limit until MaxLength sets one. OnChange fires after every change of the text (typed, pasted, cut,
// undone, replaced, set), never for formatting, selection or scrolling. Scroll messages (WM_HSCROLL,
// WM_VSCROLL) pass through WndProc, so a class that overrides it sees them after calling it.
//
// The window keeps the text's formats; a change that makes the window anew (BorderStyle, or the control
// moving to another parent window) keeps the text and the selection but not the formats.
#pragma once

#include <memory>
#include <string>

#include "framework/controls/Forms.h"
#include "framework/rtl/Classes.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/RichEdit.h"

OSTWICK_ENUM(TConsistentAttribute, caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline)
using TConsistentAttributes = TSet<TConsistentAttribute>;

class TRichEdit;

// The character attributes of a rich edit's selection. Reading gives the attributes of the selection's
// first character (of the text typed next when nothing is selected); ConsistentAttributes names those that
// hold for every selected character. Writing sets them for the whole selection, or for the next typed text
// when nothing is selected. Assign takes a TFont or another TTextAttributes; assigning to a TFont gives the
// font these attributes (the height in the font's own pixels per inch).
class TTextAttributes : public TPersistent {
  OSTWICK_CLASS(TTextAttributes, TPersistent)

 public:
  explicit TTextAttributes(TRichEdit* richEdit) : fRichEdit(richEdit) {}

  std::string Name() const;
  void SetName(const std::string& name);
  // Points (whole points; a size between two is cut to the lower).
  int Size() const;
  void SetSize(int points);
  // Pixels at 96 pixels per inch.
  int Height() const;
  void SetHeight(int pixels);
  // clWindowText stands for the automatic colour (the window text's).
  TColor Color() const;
  void SetColor(TColor color);
  TFontStyles Style() const;
  void SetStyle(TFontStyles style);
  TConsistentAttributes ConsistentAttributes() const;
  void Assign(const TPersistent* source) override;

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  plat::CHARFORMATA Get() const;
  void Set(DWORD mask, const plat::CHARFORMATA& cf);
  TRichEdit* fRichEdit;
};

// The lines of a rich edit (see above).
class TRichEditStrings : public TStrings {
 public:
  explicit TRichEditStrings(TRichEdit* richEdit) : fRichEdit(richEdit) {}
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
  void Assign(const TStrings& source) override;

 protected:
  // The outermost BeginUpdate and EndUpdate turn the control's painting off and on.
  void Changing() override;
  void Changed() override;

 private:
  void CheckIndex(int index, int count) const;
  // Replaces bytes [from, to) of the text (not an undo step).
  void Replace(std::size_t from, std::size_t to, const std::string& text);
  TRichEdit* fRichEdit;
  mutable std::string fLine;
};

class TRichEdit : public TWinControl {
  OSTWICK_CLASS(TRichEdit, TWinControl)

 public:
  explicit TRichEdit(TComponent* owner);
  ~TRichEdit() override;
  static void Publish(Publisher<TRichEdit>& p);

  TStrings* Lines() const { return fLines.get(); }
  void SetLines(TStrings* lines) { fLines->Assign(*lines); }
  int SelStart();
  void SetSelStart(int start);
  int SelLength();
  void SetSelLength(int length);
  std::string SelText();
  // Replaces the selection (one undo step).
  void SetSelText(const std::string& text);
  TTextAttributes* SelAttributes() const { return fSelAttributes.get(); }
  void SetSelAttributes(TTextAttributes* attributes) { fSelAttributes->Assign(attributes); }

  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool hide);
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool wordWrap) { fWordWrap = wordWrap; }
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly);
  // 0: no limit.
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int length);
  bool Modified() const;
  void SetModified(bool modified);

  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void SelectAll();
  void ClearSelection();
  void Undo();
  void Clear() { Lines()->Clear(); }

  TNotifyEvent OnChange;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateHandle() override;
  virtual void Change();
  bool DefaultTabStop() const override { return true; }

 private:
  friend class TRichEditStrings;
  friend class TTextAttributes;
  // The default character format from Font, the background from Color.
  void ApplyFont();
  void ApplyColor();
  void SaveWindowState();
  // Sets the whole text at once (in the window: WM_SETTEXT, also when the text is the same).
  void SetWholeText(const std::string& text);

  std::unique_ptr<TRichEditStrings> fLines;
  std::unique_ptr<TTextAttributes> fSelAttributes;
  TFormBorderStyle fBorderStyle = bsSingle;
  bool fHideSelection = true;
  TScrollStyle fScrollBars = ssNone;
  bool fWordWrap = false;
  bool fReadOnly = false;
  int fMaxLength = 0;
  bool fModified = false;
  int fSelStart = 0;
  int fSelLength = 0;
};
