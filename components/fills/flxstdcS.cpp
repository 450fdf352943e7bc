/*
 * Label controls. In TFlxBaseLabel the alignment, multi-line and accelerator setters go through
 * RepaintUnlessLoading, which calls AdjustSize before the base repaint, and a matching accelerator
 * key arriving as a dialog char moves the focus to FocusControl. TFlxCustomLabel owns a bevel and
 * a caption style whose change events lead into RepaintUnlessLoading and TextStyleChanged. Its
 * AdjustSize measures with MeasureText3D, and Paint paints the bevel, lays out the text and draws
 * it with DrawText3D. fPainting blocks resizing, nested painting and style-change repaints while a
 * paint runs, because painting itself sets the caption style's position.
 */
#include "components/fills/flxstdcS.h"

#include "components/fills/flxprocsText.h"
#include "components/fills/flxprocsUtil.h"
#include "framework/rtl/SysUtils.h"

namespace {

UINT PlacementOf(TFlxAlignment alignment) {
  static constexpr UINT kColumns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  static constexpr UINT kRows[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
  // Alignments are numbered row by row in threes, so only 0 to 8 index the tables. Example: 4
  // gives DT_CENTER | DT_VCENTER.
  return kColumns[alignment % 3] | kRows[alignment / 3];
}

// The accelerator of a caption: the character after a single "&" (ASCII case ignored), 0 when none.
char AcceleratorOf(const std::string& caption) {
  // "&&" stands for a literal ampersand and is skipped, and a final "&" gives nothing. Example:
  // "Save && &quit" gives 'Q'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (caption[i + 1] != '&') {
        return UpCase(caption[i + 1]);
      }
      ++i;
    }
  }
  return 0;
}

}  // namespace

// ---- TFlxBaseLabel --------------------------------------------------------------------------------------

TFlxBaseLabel::TFlxBaseLabel(TComponent* owner) : TFlxBaseGraphicControl(owner) {
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
}

void TFlxBaseLabel::SetAlignment(TFlxAlignment alignment) {
  if (alignment != fAlignment) {
    fAlignment = alignment;
    RepaintUnlessLoading(this);
  }
}

void TFlxBaseLabel::SetAutoSize(bool autoSize) {
  if (autoSize != fAutoSize) {
    fAutoSize = autoSize;
    AdjustSize();
  }
}

void TFlxBaseLabel::SetMultiLine(bool multiLine) {
  if (multiLine != fMultiLine) {
    fMultiLine = multiLine;
    RepaintUnlessLoading(this);
  }
}

void TFlxBaseLabel::SetShowAccelChar(bool show) {
  if (show != fShowAccelChar) {
    fShowAccelChar = show;
    RepaintUnlessLoading(this);
  }
}

void TFlxBaseLabel::SetFocusControl(TWinControl* control) {
  // The old control stops notifying this label and the new one notifies it when freed, so
  // Notification can clear the pointer.
  if (control == fFocusControl) {
    return;
  }
  if (fFocusControl != nullptr) {
    fFocusControl->RemoveFreeNotification(this);
  }
  fFocusControl = control;
  if (control != nullptr) {
    control->FreeNotification(this);
  }
}

void TFlxBaseLabel::Notification(TComponent* component, TOperation operation) {
  TFlxBaseGraphicControl::Notification(component, operation);
  // Cleared when the focus control is destroyed, so DialogChar never reaches a freed control.
  if (operation == opRemove && component == fFocusControl) {
    fFocusControl = nullptr;
  }
}

void TFlxBaseLabel::TextStyleChanged(TObject* sender) {
  // A change made through the font itself ends following the parent's font.
  if (sender == Font()) {
    SetParentFont(false);
  }
  // While a form is being read, the canvas font is left alone; Loaded copies it once reading is
  // done.
  if (!ComponentState().Contains(csReading)) {
    Canvas()->Font()->Assign(Font());
  }
  RepaintUnlessLoading(sender);
}

void TFlxBaseLabel::RepaintUnlessLoading(TObject* sender) {
  // AdjustSize comes first so the repaint uses the new bounds.
  AdjustSize();
  TFlxBaseGraphicControl::RepaintUnlessLoading(sender);
}

bool TFlxBaseLabel::IsEmpty() const {
  return Transparent() && Caption().empty();
}

void TFlxBaseLabel::Loaded() {
  TFlxBaseGraphicControl::Loaded();
  Canvas()->Font()->Assign(Font());
  AdjustSize();
}

bool TFlxBaseLabel::DialogChar(TMessage& message) {
  // A key of 0 never matches. On a match, result 1 marks the message as handled, and returning
  // true keeps it from the base WndProc.
  char key = UpCase(static_cast<char>(message.wParam));
  if (fShowAccelChar && fFocusControl != nullptr && Enabled() && key != 0 &&
      AcceleratorOf(Caption()) == key && fFocusControl->CanFocus()) {
    fFocusControl->SetFocus();
    message.result = 1;
    return true;
  }
  return false;
}

void TFlxBaseLabel::WndProc(TMessage& message) {
  switch (message.msg) {
    case CM_TEXTCHANGED:
      // The base handles the text change first so Caption() holds the new text when the size is
      // adjusted.
      TFlxBaseGraphicControl::WndProc(message);
      RepaintUnlessLoading(this);  // AdjustSize, then the repaint
      return;
    case CM_FONTCHANGED:
      TFlxBaseGraphicControl::WndProc(message);
      TextStyleChanged(Font());
      return;
    case CM_DIALOGCHAR:
      if (DialogChar(message)) {
        return;
      }
      break;
    default:
      break;
  }
  TFlxBaseGraphicControl::WndProc(message);
}

// ---- TFlxCustomLabel ------------------------------------------------------------------------------------

TFlxCustomLabel::TFlxCustomLabel(TComponent* owner)
    : TFlxBaseLabel(owner),
      fBevel(std::make_unique<TFlxBevel>(FlxOwner{this})),
      fFontFx(std::make_unique<TFlxFxCaption>(FlxOwner{this})) {
  fBevel->OnChange = [this](TObject* sender) { RepaintUnlessLoading(sender); };
  fFontFx->OnChange = [this](TObject* sender) { TextStyleChanged(sender); };
}

TFlxCustomLabel::~TFlxCustomLabel() {
  // The handlers capture this, so they are cleared before the label is gone.
  fBevel->OnChange = nullptr;
  fFontFx->OnChange = nullptr;
}

bool TFlxCustomLabel::IsEmpty() const {
  // Unlike the base label, a caption of spaces only also counts, but only when there is no bevel.
  return Transparent() && IsBlank(Caption()) && fBevel->Extent() == 0;
}

int TFlxCustomLabel::StatusBarIndent() const {
  // Inside a status bar the text is indented by the bar's TextIndent; elsewhere the indent is 0.
  auto* bar = ClassCast<TFlxCustomStatusBar>(Parent());
  return bar != nullptr ? bar->TextIndent() : 0;
}

void TFlxCustomLabel::AdjustSize() {
  // Also skipped while painting: measuring resets or sets the caption style's position, which the
  // paint under way relies on.
  if (!AutoSize() || Loading() || fPainting) {
    return;
  }
  RECT rect = ClientRect();
  // The bevel extent is the margin. The measured right and bottom become the new width and height,
  // with the status-bar indent added to the width.
  MeasureText3D(Caption(), fFontFx.get(), rect, Font(), MultiLine(), ShowAccelChar(), fBevel->Extent());
  rect.right += StatusBarIndent();
  TFlxBaseLabel::SetBounds(Left(), Top(), rect.right, rect.bottom);
}

void TFlxCustomLabel::TextStyleChanged(TObject* sender) {
  // Painting places a rotated caption in its rectangle by setting the caption style's position; that is
  // the paint's own doing, not a change to repaint for (a filled label would drop the fill it paints with).
  if (Loading() || (fPainting && sender == fFontFx.get())) {
    return;
  }
  if (sender == Font()) {
    SetParentFont(false);
  }
  Canvas()->Font()->Assign(Font());
  // Rotation needs a TrueType font. When the caption style brought the angle, the font is switched
  // to Arial; for any other sender with a non-TrueType font, the angle goes back to 0.
  if (fFontFx->Angle() != 0 && !IsCanvasFontTrueType(Canvas())) {
    if (sender == fFontFx.get()) {
      Font()->SetName("Arial");  // the font change comes back here
      return;
    }
    fFontFx->SetAngle(0);
    return;
  }
  RepaintUnlessLoading(sender);
}

void TFlxCustomLabel::RepaintUnlessLoading(TObject* sender) {
  TFlxBaseLabel::RepaintUnlessLoading(sender);
}

void TFlxCustomLabel::WndProc(TMessage& message) {
  if (message.msg == CM_FONTCHANGED) {
    TFlxBaseLabel::WndProc(message);
    return;
  }
  TFlxBaseLabel::WndProc(message);
}

TFlxCustomLabel::TextLayout TFlxCustomLabel::LayoutText(const RECT& area) {
  // Word breaks and expanded tabs by default, and "&" is shown literally when the accelerator is
  // hidden.
  TextLayout layout{
      area, PlacementOf(Alignment()) | DT_EXPANDTABS | DT_WORDBREAK | (ShowAccelChar() ? 0u : DT_NOPREFIX)};
  // With AutoSize the area is used as it is, keeping the multi-line format.
  if (AutoSize()) {
    return layout;
  }
  bool rotated = fFontFx->Angle() != 0;
  // DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
  if (rotated || !MultiLine()) {
    layout.format |= DT_SINGLELINE;
  }
  // A rotated caption is drawn from a point and ignores the format, and a multi-line text cannot
  // be placed lower than the top row by the format alone. In both cases the measured text is
  // placed by AlignedTextRect, which during Paint also sets the rotated caption's position.
  if ((rotated && Alignment() != flx::agTopLeft) ||
      (!rotated && MultiLine() && Alignment() >= flx::agCenterLeft)) {
    layout.rect = AlignedTextRect(Alignment(), Caption(), fFontFx.get(), area, Font(),
                                  MultiLine() && !rotated, ShowAccelChar());
  }
  return layout;
}

void TFlxCustomLabel::Paint() {
  // A paint that is re-entered, or one that comes during loading, does nothing.
  if (Loading() || fPainting) {
    return;
  }
  if (IsEmpty()) {
    TFlxBaseLabel::Paint();
    return;
  }
  // Done resets fPainting on every exit, including when drawing throws.
  fPainting = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{fPainting};
  if (!Transparent()) {
    FillClientArea();
  }
  RECT textRect = ClientRect();
  textRect.left += StatusBarIndent();
  unsigned flags = Enabled() ? kFlxTextEnabled : 0;
  RECT clip{};
  bool clipped = false;
  if (fBevel->Extent() != 0) {
    // The text area shrinks to the inside of the bevel, and the text is clipped to it.
    textRect = fBevel->PaintBevel(Canvas(), textRect, fBevel->BorderColor() == Color() || Transparent());
    clip = textRect;
    clipped = true;
    flags |= kFlxTextClip;
  }
  TextLayout layout = LayoutText(textRect);
  // The PColor styles draw the face in the brush colour.
  Canvas()->Brush()->SetColor(Color());
  // DrawText3D builds its font from the canvas font, so it is refreshed from the label's font
  // first.
  Canvas()->Font()->Assign(Font());
  DrawText3D(Canvas(), Caption(), fFontFx.get(), layout.rect, layout.format, flags,
             clipped ? &clip : nullptr);
}
