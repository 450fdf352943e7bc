// The library's labels: TFlxBaseLabel (alignment, automatic size, multi-line text, accelerator character
// with a focus control) and TFlxCustomLabel (the caption in a 3D or rotated style inside an optional bevel).
#pragma once

#include <memory>

#include "components/fills/flxctrl.h"

class TFlxBaseLabel : public TFlxBaseGraphicControl {
  OSTWICK_CLASS(TFlxBaseLabel, TFlxBaseGraphicControl)

 public:
  explicit TFlxBaseLabel(TComponent* owner);

  TFlxAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TFlxAlignment alignment);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool autoSize);
  bool MultiLine() const { return fMultiLine; }
  void SetMultiLine(bool multiLine);
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool show);
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* control);

  // The font or the caption style changed.
  virtual void TextStyleChanged(TObject* sender);
  virtual void AdjustSize() {}
  // AdjustSize, then the repaint of the control.
  void RepaintUnlessLoading(TObject* sender) override;
  bool IsEmpty() const override;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

 private:
  bool DialogChar(TMessage& message);

  TFlxAlignment fAlignment = flx::agTopLeft;
  bool fAutoSize = true;
  bool fMultiLine = false;
  bool fShowAccelChar = true;
  TWinControl* fFocusControl = nullptr;
};

class TFlxCustomLabel : public TFlxBaseLabel {
  OSTWICK_CLASS(TFlxCustomLabel, TFlxBaseLabel)

 public:
  explicit TFlxCustomLabel(TComponent* owner);
  ~TFlxCustomLabel() override;

  TFlxBevel* Bevel() const { return fBevel.get(); }
  void SetBevel(TFlxBevel* bevel) { fBevel->Assign(bevel); }
  TFlxFxCaption* FontFx() const { return fFontFx.get(); }
  void SetFontFx(TFlxFxCaption* fx) { fFontFx->Assign(fx); }

  // With AutoSize (and not while loading): the size of the text with its style, the bevel and the margin.
  void AdjustSize() override;
  void TextStyleChanged(TObject* sender) override;
  void RepaintUnlessLoading(TObject* sender) override;
  bool IsEmpty() const override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  // The text rectangle, format and clip of the caption in area (client or text area).
  struct TextLayout {
    RECT rect;
    UINT format;
  };
  TextLayout LayoutText(const RECT& area);
  int StatusBarIndent() const;
  bool fPainting = false;

 private:
  std::unique_ptr<TFlxBevel> fBevel;
  std::unique_ptr<TFlxFxCaption> fFontFx;
};
