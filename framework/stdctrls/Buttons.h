// TBitBtn: a push button that shows a glyph left of its caption.
#pragma once

#include <memory>

#include "framework/stdctrls/StdCtrls.h"

class TBitBtn : public TButton {
  OSTWICK_CLASS(TBitBtn, TButton)

 public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;
  static void Publish(Publisher<TBitBtn>& p);

  // The glyph: NumGlyphs images of equal width side by side, the first for the button as it is, the
  // second for the disabled button. Its bottom-left pixel's colour is transparent.
  TBitmap* Glyph() const { return fGlyph.get(); }
  void SetGlyph(TBitmap* glyph) { fGlyph->Assign(glyph); }
  int NumGlyphs() const { return fNumGlyphs; }
  void SetNumGlyphs(int count);
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  // Draws the face, frame, glyph and caption into the context of WM_DRAWITEM.
  virtual void DrawItem(plat::Canvas& dc, const RECT& rect, bool pressed, bool focused);

 private:
  void DrawGlyph(plat::Canvas& dc, int x, int y) const;
  std::unique_ptr<TBitmap> fGlyph;
  int fNumGlyphs = 1;
};
