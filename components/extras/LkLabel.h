// TLkLabel: a label whose caption is drawn raised, recessed or with a drop shadow, turned as a whole by
// an angle about a chosen centre point, or laid character by character along an ellipse; while the mouse
// is over it, its font can take another colour.
//
// Turned text needs a scalable font: asking for an angle or a rotation with a bitmap font makes the font
// "Arial", and giving a turned label a bitmap font sets its angle back to 0.
#pragma once

#include <string>
#include <vector>

#include "framework/stdctrls/StdCtrls.h"

OSTWICK_ENUM(TTextStyle, tsNormal, tsRaised, tsRecessed, tsShadow)
OSTWICK_ENUM(TRotation, roNone, roFlat, roCurve)
OSTWICK_ENUM(TCenterPoint, cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter,
             cpLowerLeft, cpLowerCenter, cpLowerRight)

class TLkLabel : public TCustomLabel {
  OSTWICK_CLASS(TLkLabel, TCustomLabel)

 public:
  explicit TLkLabel(TComponent* owner);
  static void Publish(Publisher<TLkLabel>& p);

  // Degrees, counter-clockwise. A negative value v is kept as 360 + v, any other as v mod 360.
  int Angle() const { return fAngle; }
  void SetAngle(int angle);
  TCenterPoint CenterPoint() const { return fCenterPoint; }
  void SetCenterPoint(TCenterPoint point);
  TColor FlyByColor() const { return fFlyByColor; }
  void SetFlyByColor(TColor color);
  bool FlyByEnabled() const { return fFlyByEnabled; }
  void SetFlyByEnabled(bool enabled);
  bool LightTextStyle() const { return fLightTextStyle; }
  void SetLightTextStyle(bool light);
  TRotation Rotation() const { return fRotation; }
  void SetRotation(TRotation rotation);
  TColor HighlightColor() const { return fHighlightColor; }
  void SetHighlightColor(TColor color);
  TColor ShadowColor() const { return fShadowColor; }
  void SetShadowColor(TColor color);
  int ShadowDepth() const { return fShadowDepth; }
  void SetShadowDepth(int depth);
  TTextStyle TextStyle() const { return fTextStyle; }
  void SetTextStyle(TTextStyle style);

  // Whether the label's font is scalable (its metrics carry the TrueType flag).
  bool IsTrueTypeFont() const;
  // The point that flat text turns about and curved text circles: by CenterPoint, the centre for roFlat.
  POINT GetCenterPoint() const;
  // The radii of the ellipse that curved text follows.
  POINT GetRadius() const;
  // A font like `font` whose text runs at `angle` degrees.
  static plat::HFONT CreateRotatedFont(const TFont& font, int angle);

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void Loaded() override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void DrawFlatText();
  void DrawCurvedText();

 private:
  struct Copy {
    TColor color;
    int dx;
    int dy;
  };
  // The styled copies drawn before the main text, in drawing order.
  std::vector<Copy> StyledCopies() const;
  TColor MainTextColor() const;
  void DrawUnrotated(UINT format);
  void DrawRotated();
  void MakeFontScalable();
  void MouseEntered();
  void MouseLeft();

  int fAngle = 0;
  TCenterPoint fCenterPoint = cpCenter;
  TColor fFlyByColor = clHighlight;
  bool fFlyByEnabled = false;
  bool fLightTextStyle = false;
  TRotation fRotation = roNone;
  TColor fHighlightColor = clBtnHighlight;
  TColor fShadowColor = clBtnShadow;
  int fShadowDepth = 2;
  TTextStyle fTextStyle = tsRecessed;
  // The font colour saved when the mouse entered, while the fly-by colour is shown.
  TColor fSavedColor = clWindowText;
  bool fFlyByShown = false;
};
