/*
 * Makes an LED control from a per-style resource bitmap: two copies are flood-filled in the lit
 * and unlit colours, and Paint draws whichever one fShowingOn selects. SetValue and SetBlink start
 * and stop a TTimer owned by the control, whose ticks call Toggle to swap the shown picture and
 * raise OnTimer. The colour setters stop blinking around the rebuild of the pictures and then
 * restore it, while the style setter rebuilds and resizes without touching the timer.
 */
#include "components/extras/ALed.h"

namespace {

struct StyleInfo {
  int width;
  int height;
  const char* resource;
};

// Size and bitmap of each TLEDStyle.
constexpr StyleInfo kStyles[] = {{16, 16, "ALEDSM"},   {22, 22, "ALEDLG"}, {16, 16, "ALEDSQSM"},
                                 {22, 22, "ALEDSQLG"}, {14, 22, "ALEDVT"}, {22, 14, "ALEDHZ"}};

// The style's bitmap with its lamp area painted in `colour`.
std::unique_ptr<TBitmap> LampPicture(const StyleInfo& style, TColor colour) {
  auto picture = std::make_unique<TBitmap>();
  picture->LoadFromResourceName(HInstance, style.resource);
  TCanvas* canvas = picture->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colour);
  // fsSurface fills the connected lime area that holds the centre pixel with the brush colour, so
  // each style's lamp must be lime at its centre.
  canvas->FloodFill(picture->Width() / 2, picture->Height() / 2, clLime, fsSurface);
  return picture;
}

}  // namespace

TALed::TALed(TComponent* owner) : TGraphicControl(owner) {
  // A start size only; BuildBitmaps sets the style's own size at once.
  SetBounds(Left(), Top(), 16, 16);
  BuildBitmaps();
}

TALed::~TALed() {
  // The timer is freed before the control goes away, so no tick reaches a destroyed lamp.
  StopBlink();
}

void TALed::Publish(Publisher<TALed>& p) {
  p.Property("TrueColor", &TALed::TrueColor, &TALed::SetTrueColor, TypeColor()).Default(clLime);
  p.Property("FalseColor", &TALed::FalseColor, &TALed::SetFalseColor, TypeColor()).Default(clSilver);
  p.Property("Blink", &TALed::Blink, &TALed::SetBlink).Default(true);
  p.Property("Value", &TALed::Value, &TALed::SetValue).Default(false);
  p.Property("Interval", &TALed::Interval, &TALed::SetInterval).Default(1000);
  p.Property("LEDStyle", &TALed::LEDStyle, &TALed::SetLEDStyle).Default(LEDSmall);
  p.Event("OnTimer", &TALed::OnTimer);
  p.Event("OnMouseEnter", &TALed::OnMouseEnter);
  p.Event("OnMouseLeave", &TALed::OnMouseLeave);
}

void TALed::BuildBitmaps() {
  // kStyles is indexed by the enum value, so its six entries must keep the TLEDStyle order.
  const StyleInfo& style = kStyles[fStyle];
  fOnImage.reset();
  fOffImage.reset();
  SetBounds(Left(), Top(), style.width, style.height);
  fOnImage = LampPicture(style, fTrueColor);
  fOffImage = LampPicture(style, fFalseColor);
}

void TALed::Paint() {
  const TBitmap* picture = fShowingOn ? fOnImage.get() : fOffImage.get();
  if (picture != nullptr) {
    // StretchDraw scales the picture to the client area whatever the bounds are.
    Canvas()->StretchDraw(ClientRect(), picture);
  }
}

void TALed::Show(bool on) {
  fShowingOn = on;
  // Unparented or hidden, the state is only recorded for the next Paint.
  if (Parent() != nullptr && Showing()) {
    Repaint();
  }
}

void TALed::ShowOn() {
  Show(true);
}

void TALed::ShowOff() {
  Show(false);
}

void TALed::StartBlink() {
  // At most one timer exists, and none while designing.
  if (fTimer != nullptr || ComponentState().Contains(csDesigning)) {
    return;
  }
  // The lamp counts as lit without a repaint, so the first tick shows it unlit.
  fShowingOn = true;
  fTimer = new TTimer(this);
  fTimer->SetInterval(static_cast<unsigned>(fInterval));
  fTimer->OnTimer = [this](TObject*) { Toggle(); };
}

void TALed::StopBlink() {
  if (fTimer != nullptr) {
    TTimer* timer = fTimer;
    // Cleared before Free so Blinking() reads false and a second call frees nothing.
    fTimer = nullptr;
    timer->Free();
  }
}

void TALed::Toggle() {
  Show(!fShowingOn);
  if (OnTimer) {
    OnTimer(this);
  }
}

void TALed::SetValue(bool value) {
  if (value == fValue) {
    return;
  }
  fValue = value;
  if (value) {
    ShowOn();
    if (fBlink) {
      StartBlink();
    }
  } else {
    StopBlink();
    ShowOff();
  }
}

void TALed::SetBlink(bool blink) {
  if (blink == fBlink) {
    return;
  }
  // The picture returns to the steady state first, so a lamp caught in its unlit phase is lit
  // again once blinking stops.
  Show(fValue);
  fBlink = blink;
  if (fBlink && fValue) {
    StartBlink();
  } else {
    StopBlink();
  }
}

void TALed::SetTrueColor(TColor color) {
  if (color == fTrueColor) {
    return;
  }
  const bool blink = fBlink;
  // Stopping blinking here and restoring it after the rebuild restarts the timer only when it was
  // on; when blink was false both calls do nothing.
  SetBlink(false);
  fTrueColor = color;
  BuildBitmaps();
  SetBlink(blink);
  Invalidate();
}

void TALed::SetFalseColor(TColor color) {
  if (color == fFalseColor) {
    return;
  }
  const bool blink = fBlink;
  SetBlink(false);
  fFalseColor = color;
  BuildBitmaps();
  SetBlink(blink);
  Invalidate();
}

void TALed::SetInterval(int interval) {
  // Stored even with no timer, so the next StartBlink uses it.
  fInterval = interval;
  if (fTimer != nullptr) {
    fTimer->SetInterval(static_cast<unsigned>(interval));
  }
}

void TALed::SetLEDStyle(TLEDStyle style) {
  if (style == fStyle) {
    return;
  }
  fStyle = style;
  BuildBitmaps();
  Invalidate();
}

void TALed::WndProc(TMessage& m) {
  // The base class handles the message before the mouse events fire.
  TGraphicControl::WndProc(m);
  if (m.msg == CM_MOUSEENTER && OnMouseEnter) {
    OnMouseEnter(this);
  } else if (m.msg == CM_MOUSELEAVE && OnMouseLeave) {
    OnMouseLeave(this);
  }
}
