// TBandCaption: paints a form's title bar as a horizontal gradient of colour bands and draws the caption
// as up to three parts with fonts and colours of their own: a company part (TCompanyText), an
// application-name part (TAppNameText) and the caption proper (TCaptionText).
//
// The component composes the form's text from the three parts, adds a procedure in front of the form
// window's chain that paints the caption bar (the layer's default painting does the rest of the frame,
// clipped around the bar), follows activation, colour, setting and display changes, gives the sizing
// cursors over the border, and follows the re-creation of the form's window through a message to the
// application's window. The geometry follows the layer's frame and caption metrics, in the new or the
// old window style (NewStyleControls).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/controls/Forms.h"

OSTWICK_ENUM(TFontKind, fkCustom, fkSystem, fkSystemI, fkSystemB, fkSystemBI, fkAutoHeight)
OSTWICK_ENUM(TGradEnabled, geAlways, geNever, geWhenActive, geSmart)
OSTWICK_ENUM(TJustification, jAuto, jLeft, jCenter, jRight)

using TOnDrawCaption = std::function<void(TObject* sender, TCanvas* canvas, RECT& rect)>;

class TBandCaption;

// One part of the caption: its text, colours by activation state, font and visibility.
class TCompanyText : public TPersistent {
  OSTWICK_CLASS(TCompanyText, TPersistent)

 public:
  explicit TCompanyText(TBandCaption* owner);
  ~TCompanyText() override;
  static void Publish(Publisher<TCompanyText>& p);
  void Assign(const TPersistent* source) override;

  virtual std::string GetCaption() const { return fCaption; }
  // Recomposes the form's text when the caption changes.
  virtual void SetCaption(const std::string& caption);
  std::string Caption() const { return GetCaption(); }
  TColor ColorActive() const { return fColorActive; }
  void SetColorActive(TColor color);
  TColor ColorInactive() const { return fColorInactive; }
  void SetColorInactive(TColor color);
  TFont* Font() const { return fFont.get(); }
  // Copies the font; fits its height for fkAutoHeight, else makes the kind fkCustom.
  void SetFont(TFont* font);
  TFontKind FontKind() const { return fFontKind; }
  void SetFontKind(TFontKind kind);
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);

  // The kind applied again (after the system caption font changed).
  void ApplyFontKind();
  // The stored caption, without recomposing the form's text.
  const std::string& StoredCaption() const { return fCaption; }
  void SetStoredCaption(const std::string& caption) { fCaption = caption; }

 protected:
  TBandCaption* BandCaption() const { return fOwner; }
  TPersistent* GetOwner() const override;

 private:
  bool IsFontStored() const { return fFontKind == fkCustom || fFontKind == fkAutoHeight; }
  void FitFontHeight();
  void Changed();

  TBandCaption* fOwner;
  std::string fCaption;
  TColor fColorActive;
  TColor fColorInactive;
  std::unique_ptr<TFont> fFont;
  TFontKind fFontKind = fkSystem;
  bool fVisible = true;
};

class TAppNameText : public TCompanyText {
  OSTWICK_CLASS(TAppNameText, TCompanyText)

 public:
  using TCompanyText::TCompanyText;
};

class TCaptionText : public TCompanyText {
  OSTWICK_CLASS(TCaptionText, TCompanyText)

 public:
  using TCompanyText::TCompanyText;
  // The form's text after the company and application-name captions (and one blank after each).
  std::string GetCaption() const override;
};

class TBandCaption : public TComponent {
  OSTWICK_CLASS(TBandCaption, TComponent)

 public:
  // The message posted to the application's window when the form's window is re-created.
  static constexpr UINT kRehookMessage = 0x498C;

  // The owner must be a form (EInvalidCast otherwise).
  explicit TBandCaption(TComponent* owner);
  ~TBandCaption() override;
  static void Publish(Publisher<TBandCaption>& p);

  TCompanyText* CompanyText() const { return fCompany.get(); }
  void SetCompanyText(TCompanyText* value) { fCompany->Assign(value); }
  TAppNameText* AppNameText() const { return fAppName.get(); }
  void SetAppNameText(TAppNameText* value) { fAppName->Assign(value); }
  TCaptionText* CaptionText() const { return fCaption.get(); }
  void SetCaptionText(TCaptionText* value) { fCaption->Assign(value); }
  TColor ColorLeftActive() const { return fColorLeftActive; }
  void SetColorLeftActive(TColor color);
  TColor ColorLeftInActive() const { return fColorLeftInactive; }
  void SetColorLeftInActive(TColor color);
  TColor ColorRightActive() const { return fColorRightActive; }
  void SetColorRightActive(TColor color);
  TColor ColorRightInActive() const { return fColorRightInactive; }
  void SetColorRightInActive(TColor color);
  TGradEnabled Enabled() const { return fEnabled; }
  void SetEnabled(TGradEnabled value);
  TJustification Justification() const { return fJustification; }
  void SetJustification(TJustification value);
  int NumColors() const { return fNumColors; }
  // 1 to 256; 0 or less is ignored, more than 256 stores 256 (with a message box in design mode).
  void SetNumColors(int value);
  TOnDrawCaption OnDrawCaption;

  TCustomForm* Form() const { return fForm; }
  // The system's caption font, as the parts' system kinds copy it.
  TFont* SystemCaptionFont() const { return fSystemFont.get(); }
  // The form's text from the visible parts.
  void UpdateFormCaption();
  // Asks for the form's frame to be computed and painted again.
  void RepaintFrame();
  // Whether the title bar is painted in its active look.
  bool IsActive() const;
  // Paints the caption bar in the given state; returns the painted rectangle (window coordinates).
  RECT PaintCaptionBar(bool active);

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TCompanyText;
  void HookWindow();
  void UnhookWindow(bool recreating);
  void WindowProc(HWND hwnd, plat::Message& m, plat::ProcId self);
  bool NonClientPaint(HWND hwnd, plat::Message& m, plat::ProcId self);
  void NonClientActivate(HWND hwnd, plat::Message& m, plat::ProcId self);
  bool SetCursor(plat::Message& m);
  void WindowDestroyed();
  bool ApplicationMessage(TMessage& m);
  void SystemChanged();
  void ReadCaptionFont();
  // Repaints the frame when designing (setters show their value at once then).
  void DesignRepaint();
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  TCustomForm* fForm = nullptr;
  HWND fHandle = nullptr;
  plat::ProcId fProc = 0;
  // The application whose window hook this component holds (it may go before this component).
  TApplication* fApplication = nullptr;
  int fApplicationHook = 0;
  bool fRecreating = false;
  bool fActive = true;
  bool fActiveReported = false;
  std::unique_ptr<TFont> fSystemFont;
  std::unique_ptr<TCompanyText> fCompany;
  std::unique_ptr<TAppNameText> fAppName;
  std::unique_ptr<TCaptionText> fCaption;
  TColor fColorLeftActive = clBlack;
  TColor fColorLeftInactive = clBlack;
  TColor fColorRightActive = clActiveCaption;
  TColor fColorRightInactive = clInactiveCaption;
  TGradEnabled fEnabled = geSmart;
  TJustification fJustification = jAuto;
  int fNumColors = 64;
};
