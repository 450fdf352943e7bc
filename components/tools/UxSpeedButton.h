// The speed button: a windowless push button with a glyph and a caption that can latch in a group, be
// flat (no frame until the mouse is over it) and transparent, repeat its click while held, and drop down a
// popup menu. Its face is painted by a TUxButtonGlyph into an off-screen bitmap that is copied at once.
//
// Timing: with AllowTimer, holding the button clicks after InitPause ms, then every RepeatInterval ms
// while the pointer stays on the pressed button, and once more on release over it. A button with a
// drop-down menu shows the menu when pressed and does not click.
#pragma once

#include <memory>
#include <string>

#include "components/tools/UxButtonGlyph.h"
#include "framework/controls/Forms.h"
#include "framework/controls/Menus.h"
#include "framework/controls/Timer.h"

OSTWICK_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew)
OSTWICK_ENUM(TUxDropDownMenuPos, dmpBottom, dmpRight)

class TUxSpeedButton : public TGraphicControl {
  OSTWICK_CLASS(TUxSpeedButton, TGraphicControl)

 public:
  explicit TUxSpeedButton(TComponent* owner);
  ~TUxSpeedButton() override;
  static void Publish(Publisher<TUxSpeedButton>& p);

  TAlignment Alignment() const { return fGlyph->Alignment(); }
  void SetAlignment(TAlignment value);
  bool AllowAllUp() const { return fAllowAllUp; }
  void SetAllowAllUp(bool value);
  bool AllowTimer() const { return fAllowTimer; }
  void SetAllowTimer(bool value);
  bool Down() const { return fDown; }
  void SetDown(bool value);
  TPopupMenu* DropDownMenu() const { return fDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* value);
  bool Flat() const { return fFlat; }
  void SetFlat(bool value);
  TBitmap* Glyph() const { return fGlyph->Glyph(); }
  void SetGlyph(TBitmap* value);
  bool GrayedInactive() const { return fGrayedInactive; }
  void SetGrayedInactive(bool value);
  int GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(int value);
  std::uint16_t InitPause() const { return fInitPause; }
  void SetInitPause(std::uint16_t value) { fInitPause = value; }
  TButtonLayout Layout() const { return fLayout; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return fMargin; }
  void SetMargin(int value);
  bool MarkDropDown() const { return fMarkDropDown; }
  void SetMarkDropDown(bool value);
  TUxDropDownMenuPos MenuPosition() const { return fMenuPosition; }
  void SetMenuPosition(TUxDropDownMenuPos value) { fMenuPosition = value; }
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult value) { fModalResult = value; }
  int NumGlyphs() const { return fGlyph->NumGlyphs(); }
  void SetNumGlyphs(int value);
  std::uint16_t RepeatInterval() const { return fRepeatInterval; }
  void SetRepeatInterval(std::uint16_t value) { fRepeatInterval = value; }
  int Spacing() const { return fSpacing; }
  void SetSpacing(int value);
  TButtonStyle Style() const { return fStyle; }
  void SetStyle(TButtonStyle value);
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool value);
  bool WordWrap() const { return fGlyph->WordWrap(); }
  void SetWordWrap(bool value);

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  TUxButtonFace FaceState() const { return fState; }
  bool MouseInControl() const { return fHot; }
  TUxButtonGlyph* ButtonGlyph() const { return fGlyph.get(); }
  // The repeat timer, once made.
  TTimer* RepeatTimer() const { return fRepeatTimer; }

  // Copies ModalResult into the parent form's (whatever it is), then OnClick.
  void Click() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  virtual void PaintGlyphAndText(TCanvas* canvas, const RECT& rect, TUxButtonFace state, bool drawMark);
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  virtual void MouseEnter();
  virtual void MouseLeave();
  bool Dragging() const { return fDragging; }
  bool MenuTracking() const { return fMenuTracking; }

 private:
  bool IsInside(int x, int y) const;
  void MakeStateImage();
  void UpdateHot();
  void FinishPress(int x, int y);
  POINT MenuOrigin() const;
  bool ShowDropDown(POINT origin);
  void RemovePendingPress();
  void TimerExpired();
  void UpdateGroup();
  void ButtonPressed(TMessage& message);
  bool HoldsMouse() const;
  RECT DrawFrame(TCanvas* canvas, RECT r, bool pressed) const;
  bool NewLook() const;

  int fGroupIndex = 0;
  TButtonStyle fStyle = bsAutoDetect;
  std::unique_ptr<TUxButtonGlyph> fGlyph;
  std::unique_ptr<TBitmap> fOffscreen;
  bool fDown = false;
  bool fDragging = false;
  bool fFlat = false;
  bool fHot = false;
  bool fAllowAllUp = false;
  TButtonLayout fLayout = blGlyphTop;
  int fSpacing = 1;
  int fMargin = -1;
  TModalResult fModalResult = mrNone;
  bool fTransparent = false;
  bool fMarkDropDown = true;
  TPopupMenu* fDropDownMenu = nullptr;
  TUxDropDownMenuPos fMenuPosition = dmpBottom;
  bool fGrayedInactive = true;
  bool fMenuTracking = false;
  TTimer* fRepeatTimer = nullptr;
  bool fAllowTimer = false;
  std::uint16_t fInitPause = 500;
  std::uint16_t fRepeatInterval = 100;
  TUxButtonFace fState = rbfUp;
};
