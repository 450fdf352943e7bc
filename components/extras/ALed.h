// TALed: a small lamp in one of six shapes, lit or unlit, that can blink while lit.
//
// Each style has a bitmap of the program (resources "ALEDSM" ... "ALEDHZ", drawn by
// tools/draw-led-bitmaps) whose lamp is one connected area of pure green around its centre; the lit and
// unlit pictures are that bitmap with the area flood-filled in TrueColor and FalseColor. Blinking runs
// on a timer of the control, present only while it blinks, that swaps the pictures every Interval
// milliseconds and calls OnTimer each time.
#pragma once

#include <memory>

#include "framework/controls/Controls.h"
#include "framework/controls/Timer.h"

OSTWICK_ENUM(TLEDStyle, LEDSmall, LEDLarge, LEDSqSmall, LEDSqLarge, LEDVertical, LEDHorizontal)

class TALed : public TGraphicControl {
  OSTWICK_CLASS(TALed, TGraphicControl)

 public:
  explicit TALed(TComponent* owner);
  ~TALed() override;
  static void Publish(Publisher<TALed>& p);

  TColor TrueColor() const { return fTrueColor; }
  void SetTrueColor(TColor color);
  TColor FalseColor() const { return fFalseColor; }
  void SetFalseColor(TColor color);
  bool Blink() const { return fBlink; }
  void SetBlink(bool blink);
  bool Value() const { return fValue; }
  void SetValue(bool value);
  int Interval() const { return fInterval; }
  void SetInterval(int interval);
  TLEDStyle LEDStyle() const { return fStyle; }
  void SetLEDStyle(TLEDStyle style);

  // Makes the two pictures for the style and gives the control the style's size.
  void BuildBitmaps();
  // Draws the lit or unlit picture now and records it as shown.
  void ShowOn();
  void ShowOff();
  void StartBlink();
  void StopBlink();
  // Swaps the shown picture, then calls OnTimer.
  void Toggle();

  // Whether the lit picture is the one shown; whether a blink timer runs.
  bool ShowingOn() const { return fShowingOn; }
  bool Blinking() const { return fTimer != nullptr; }
  const TBitmap* OnImage() const { return fOnImage.get(); }
  const TBitmap* OffImage() const { return fOffImage.get(); }

  TNotifyEvent OnTimer;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  void Show(bool on);

  TColor fTrueColor = clLime;
  TColor fFalseColor = clSilver;
  bool fBlink = true;
  bool fValue = false;
  int fInterval = 1000;
  TLEDStyle fStyle = LEDSmall;
  std::unique_ptr<TBitmap> fOnImage;
  std::unique_ptr<TBitmap> fOffImage;
  bool fShowingOn = false;
  TTimer* fTimer = nullptr;
};
