// The spin edit: a numeric edit with a spin control at its right end. The value steps by Increment from
// the spin control or the arrow keys, is kept within MinValue..MaxValue (equal limits: no limits) and is
// shown as an integer or with Decimal decimals. The spin control is the diagonal TUxSpinButton (upper-left
// half up, lower-right half down) or, with ButtonKind bkStandard, the platform's up-down (TUxUpDown).
//
// Timing: a held spin button half fires its event on the press, after 400 ms, then every 100 ms while
// the pointer stays over it; the release stops the repetition.
#pragma once

#include <memory>

#include "framework/controls/Timer.h"
#include "framework/stdctrls/StdCtrls.h"
#include "framework/stdctrls/UpDown.h"

OSTWICK_ENUM(TValueType, vtInteger, vtFloat)
OSTWICK_ENUM(TSpinButtonKind, bkStandard, bkDiagonal)
OSTWICK_ENUM(TUxSpinPart, sptNone, sptTop, sptBottom)

class TUxSpinButton : public TGraphicControl {
  OSTWICK_CLASS(TUxSpinButton, TGraphicControl)

 public:
  explicit TUxSpinButton(TComponent* owner);
  ~TUxSpinButton() override;
  static void Publish(Publisher<TUxSpinButton>& p);

  TBitmap* UpGlyph() const { return fUpGlyph.get(); }
  // None reloads the resource; anything else is copied.
  void SetUpGlyph(TBitmap* value);
  TBitmap* DownGlyph() const { return fDownGlyph.get(); }
  void SetDownGlyph(TBitmap* value);
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* value);

  TNotifyEvent OnTopClick;
  TNotifyEvent OnBottomClick;

  TUxSpinPart PressedPart() const { return fDown; }
  // The part under a client point: the lower-right half below the corner-to-corner diagonal.
  TUxSpinPart PartAt(int x, int y) const;
  TTimer* RepeatTimer() const { return fRepeatTimer; }

  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void LoadGlyph(std::unique_ptr<TBitmap>& glyph, TBitmap* value, const char* resource);
  void DrawAllImages();
  void DrawImage(TBitmap* image, TUxSpinPart part);
  void FirePart(TUxSpinPart part);
  void TimerExpired();

  TUxSpinPart fDown = sptNone;
  std::unique_ptr<TBitmap> fUpGlyph;
  std::unique_ptr<TBitmap> fDownGlyph;
  bool fDragging = false;
  bool fInvalidate = false;
  std::unique_ptr<TBitmap> fTopDownImage;
  std::unique_ptr<TBitmap> fBottomDownImage;
  std::unique_ptr<TBitmap> fNotDownImage;
  TTimer* fRepeatTimer = nullptr;
  TUxSpinPart fLastDown = sptNone;
  TWinControl* fFocusControl = nullptr;
};

// The platform's up-down as a spin control: every step it reports is a click of one arrow, and its
// position goes back to 0 so that it never reaches an end of its range.
class TUxUpDown : public TCustomUpDown {
  OSTWICK_CLASS(TUxUpDown, TCustomUpDown)

 public:
  explicit TUxUpDown(TComponent* owner);
  void WndProc(TMessage& message) override;

 private:
  bool fChanging = false;
};

class TUxSpinEdit : public TCustomEdit {
  OSTWICK_CLASS(TUxSpinEdit, TCustomEdit)

 public:
  explicit TUxSpinEdit(TComponent* owner);
  ~TUxSpinEdit() override;
  static void Publish(Publisher<TUxSpinEdit>& p);

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value);
  bool ArrowKeys() const { return fArrowKeys; }
  void SetArrowKeys(bool value) { fArrowKeys = value; }
  TSpinButtonKind ButtonKind() const;
  void SetButtonKind(TSpinButtonKind value);
  std::uint8_t Decimal() const { return fDecimal; }
  void SetDecimal(std::uint8_t value);
  bool EditorEnabled() const { return fEditorEnabled; }
  void SetEditorEnabled(bool value) { fEditorEnabled = value; }
  long double Increment() const { return fIncrement; }
  void SetIncrement(long double value) { fIncrement = value; }
  long double MaxValue() const { return fMaxValue; }
  void SetMaxValue(long double value) { fMaxValue = value; }
  long double MinValue() const { return fMinValue; }
  void SetMinValue(long double value) { fMinValue = value; }
  TValueType ValueType() const { return fValueType; }
  void SetValueType(TValueType value);
  // The text as a number; MinValue (truncated for vtInteger) when it does not parse.
  long double Value() const;
  // Writes the clamped value as the text.
  void SetValue(long double value);

  TUxSpinButton* SpinButton() const { return fButton; }
  TUxUpDown* UpDown() const { return fUpDown; }

  virtual bool AcceptsChar(char key) const;
  virtual void StepUp();
  virtual void StepDown();
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Change() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  long double CheckValue(long double value) const;
  void Step(long double by);
  void RecreateButton();
  void ResizeButton();
  void SetEditRect();
  int MinHeight() const;
  void UpDownClick(TUDBtnType button);

  TAlignment fAlignment = taLeftJustify;
  long double fMinValue = 0;
  long double fMaxValue = 0;
  long double fIncrement = 1.0L;
  std::uint8_t fDecimal = 2;
  bool fChanging = false;
  bool fEditorEnabled = true;
  TValueType fValueType = vtInteger;
  TUxSpinButton* fButton = nullptr;
  TWinControl* fBtnWindow = nullptr;
  bool fArrowKeys = true;
  TSpinButtonKind fButtonKind = bkDiagonal;
  TUxUpDown* fUpDown = nullptr;
};
