// The gradient caption.
#include "components/tools/UxGrdCpt.h"

#include "components/tools/UxUtils.h"
#include "framework/rtl/Resources.h"

namespace {

// The width of text in font, on a scratch device context.
int MeasureText(const TFont& font, const std::string& text) {
  // An empty text measures 0 without creating a device context; otherwise a one-pixel scratch
  // bitmap supplies a device context, the font is selected into it, and the width is the text
  // extent of the whole string.
  if (text.empty()) {
    return 0;
  }
  plat::Bitmap scratch(1, 1);
  plat::Canvas dc(scratch);
  dc.SelectFont(font.Handle());
  return dc.GetTextExtentPoint32(text).cx;
}

bool IsToolWindow(TFormBorderStyle style) {
  return style == bsToolWindow || style == bsSizeToolWin;
}

// The border icons that have a button or the icon on the caption, as the caption layout counts them.
TBorderIcons CaptionIcons(const TCustomForm& form) {
  // Dialogs keep only the system menu and help, and tool windows only the system menu. For other
  // styles, no system menu also means no minimize or maximize, and either of those hides help.
  // Example: {biSystemMenu, biMinimize, biHelp} on bsSizeable gives {biSystemMenu, biMinimize}.
  TBorderIcons icons = form.BorderIcons();
  if (form.BorderStyle() == bsDialog) {
    return icons * TBorderIcons{biSystemMenu, biHelp};
  }
  if (IsToolWindow(form.BorderStyle())) {
    return icons * TBorderIcons{biSystemMenu};
  }
  if (!icons.Contains(biSystemMenu)) {
    icons.Exclude(biMinimize).Exclude(biMaximize);
  }
  if (icons.Contains(biMinimize) || icons.Contains(biMaximize)) {
    icons.Exclude(biHelp);
  }
  return icons;
}

// Draws the caption's background, icon and text into a work bitmap and copies it to the window.
class CaptionPainter {
 public:
  // The work bitmap is the caption's size. fArea starts as the whole bitmap and only its left edge
  // moves as the icon and text are drawn, so Room() is the width still free. Calls go Background,
  // then Icon when wanted, then Text, then CopyTo.
  CaptionPainter(const TUxGradientCaption& owner, bool active, int width, int height)
      : fOwner(owner), fActive(active) {
    fWork.SetSize(width, height);
    fCanvas = fWork.Canvas();
    fArea = RECT{0, 0, width, height};
  }

  void Background() {
    const TColor end = fActive ? clActiveCaption : clInactiveCaption;
    // fArea.right is the full width because Background runs before Icon and Text move the left
    // edge.
    const int w = fArea.right;
    // The gradient flag of the window's current state chooses between a gradient and a solid fill
    // in the caption colour. Example: width 400 gives bands from -100 to 400. Only the low 8 bits
    // of GradientSteps reach the fill, so 300 passes as 44.
    if ((fActive && fOwner.GradientActive()) || (!fActive && fOwner.GradientInactive())) {
      // The bands start a quarter of the width to the left, so the visible left edge is already on its way.
      uxutils::FillGradientRect(fCanvas, RECT{-(w / 4), 0, w, fArea.bottom}, fOwner.StartColor(), end, 2,
                                static_cast<unsigned char>(fOwner.GradientSteps() & 0xFF));
    } else {
      fCanvas->Brush()->SetColor(end);
      fCanvas->FillRect(fArea);
    }
  }

  // The small icon: the form's own, else (when the program has an icon) the program's main icon
  // resource at the small size, or the program's icon when that resource is missing, else the platform's
  // default icon.
  void Icon(const TCustomForm& form) {
    // The icon is centred vertically and sits one pixel right of centre in a square as wide as the
    // caption is high. Example: h 18 and a 16x16 small icon give x 2 and y 1.
    const int h = fArea.bottom;
    const int iw = plat::GetSystemMetrics(SM_CXSMICON);
    const int ih = plat::GetSystemMetrics(SM_CYSMICON);
    const int x = 1 + (h - iw) / 2;
    const int y = (h - ih) / 2;
    const RECT at{x, y, x + iw, y + ih};
    if (!form.Icon()->Empty()) {
      form.Icon()->Draw(*fCanvas->Handle(), at);
    } else if (!Application->Icon()->Empty()) {
      if (FindResource(ResourceKind::Bitmap, "MAINICON")) {
        TIcon main;
        main.Bitmap().LoadFromResourceName(HInstance, "MAINICON");
        main.Bitmap().SetTransparent(true);
        main.Draw(*fCanvas->Handle(), at);
      } else {
        Application->Icon()->Draw(*fCanvas->Handle(), at);
      }
    } else {
      plat::DrawDefaultWindowIcon(*fCanvas->Handle(), at);
    }
    // Text starts after that square whatever the icon's actual width.
    fArea.left = h;
  }

  void Text() {
    // With no form caption and no segments, only the background and icon stay. Segments that exist
    // but are empty still go through the layout.
    if (fOwner.FormCaption().empty() && fOwner.Captions()->Count() == 0) {
      return;
    }
    // The transparent background lets the text lie on the gradient. The 2 pixels added to the left
    // edge are the gap that both layouts count in their totals.
    fCanvas->Handle()->SetBkMode(TRANSPARENT);
    fArea.left += 2;
    if (fOwner.HideDirection() == hdLeftToRight) {
      LeftToRight();
    } else {
      RightToLeft();
    }
  }

  void CopyTo(plat::Canvas& dc, int x, int y) {
    dc.BitBlt(x, y, fArea.right, fArea.bottom, fCanvas->Handle(), 0, 0, SRCCOPY);
  }

 private:
  TUxCaption* Segment(int i) const { return fOwner.Captions()->Items(i); }
  int Count() const { return fOwner.Captions()->Count(); }
  // This can reach zero or below once drawn text reaches the right edge, and the layouts test it
  // that way.
  int Room() const { return fArea.right - fArea.left; }

  // The font of segment i, or of the form caption for -1, in the colour of the window's state.
  void UseFont(int i) {
    TFont* font = fOwner.Font();
    if (i >= 0 && !Segment(i)->ParentFont()) {
      font = Segment(i)->Font();
    }
    fCanvas->Font()->Assign(font);
    if (!fActive) {
      fCanvas->Font()->SetColor(i < 0 ? fOwner.FontInactiveColor() : Segment(i)->InactiveColor());
    }
  }

  // Draws one piece of text at the area's left edge; true when it was drawn in full.
  bool DrawPiece(const std::string& s, bool alone, bool glue, int previous) {
    // An empty piece counts as drawn in full and does not move the edge.
    if (s.empty()) {
      return true;
    }
    std::string t = uxutils::ShortenWithEllipsis(s, fCanvas, Room());
    // A glued piece that fits unshortened but leaves less room than one more dot is marked as cut.
    // A lone piece becomes just "..."; any other keeps its text and adds "...". Example: room 50,
    // text 48 wide, "." 3 wide: 51 >= 50.
    if (glue && t == s && fCanvas->TextWidth(t + ".") >= Room()) {
      t = alone ? "..." : t + "...";
    }
    // A bare "..." for a piece that is not alone is not drawn and reports a cut, so RightToLeft
    // stops there.
    if (t == "..." && !alone) {
      return false;
    }
    // A lone ellipsis is drawn in the form caption's font. When previous is above 0, it takes that
    // segment's colour: its font colour for an active window, its inactive colour otherwise.
    if (t == "..." && alone) {
      UseFont(-1);
      if (previous > 0) {
        fCanvas->Font()->SetColor(fActive ? Segment(previous)->Font()->Color()
                                          : Segment(previous)->InactiveColor());
      }
    }
    // The text is drawn through the handle, so the canvas font and colour are selected into it
    // first. A copy of fArea is passed, so only the width added below moves the edge.
    plat::Canvas& dc = *fCanvas->Handle();
    dc.SelectFont(fCanvas->Font()->Handle());
    dc.SetTextColor(ColorToRGB(fCanvas->Font()->Color()));
    RECT r = fArea;
    dc.DrawText(t, r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    fArea.left += fCanvas->TextWidth(t);
    // True only when the text was drawn unshortened.
    return t == s;
  }

  // Drops whole segments from the left until the rest fits; the form caption comes last.
  void LeftToRight() {
    // total is the 2-pixel gap, the form caption in the component font, and every visible segment.
    // Segments leave from the left, each with the run of segments it glues to, until total fits.
    // Example: room 200, caption 80, A 60, B 50, C 40 gives 232. Dropping A leaves 172, so B, C
    // and the caption are drawn. If A glued to B, both go and 122 remains.
    int total = 2 + MeasureText(*fOwner.Font(), fOwner.FormCaption());
    for (int i = 0; i < Count(); ++i) {
      total += Segment(i)->Visible() ? Segment(i)->TextWidth() : 0;
    }
    auto counted = [this](int i) { return Segment(i)->Visible() ? Segment(i)->TextWidth() : 0; };
    int i = 0;
    while (total > Room() && i < Count()) {
      total -= counted(i);
      while (i != Count() - 1 && Segment(i)->GlueNext()) {
        total -= counted(i + 1);
        ++i;
      }
      ++i;
    }
    // The kept segments are drawn neither alone nor glued, so they are only shortened. The form
    // caption is drawn as alone, so even a bare "..." of it still shows.
    for (; i < Count(); ++i) {
      if (Segment(i)->Visible()) {
        UseFont(i);
        DrawPiece(Segment(i)->Caption(), false, false, -1);
      }
    }
    UseFont(-1);
    DrawPiece(fOwner.FormCaption(), true, false, -1);
  }

  // Draws the segments that start within the width from the left, cutting the text where it ends.
  void RightToLeft() {
    // running adds segments, with their glued followers as a group, until it reaches the room. i
    // ends one past the last group that starts within the width. Example: room 200, A 120, B 100,
    // C 50: 2 becomes 122, then 222, so A and B are drawn and B is cut.
    int running = 2;
    int i = 0;
    while (running < Room() && i < Count()) {
      if (Segment(i)->Visible()) {
        running += Segment(i)->TextWidth();
      }
      while (i != Count() - 1 && Segment(i)->GlueNext()) {
        running += Segment(i + 1)->TextWidth();
        ++i;
      }
      ++i;
    }
    bool go = true;
    for (int j = 0; j < i && go; ++j) {
      if (!Segment(j)->Visible() || Segment(j)->Caption().empty()) {
        continue;
      }
      UseFont(j);
      // A segment counts as alone when it is first or its predecessor glues to it. j - 1 is passed
      // so a lone ellipsis takes the predecessor's colour.
      const bool alone = j == 0 || Segment(j - 1)->GlueNext();
      const bool full = DrawPiece(Segment(j)->Caption(), alone, Segment(j)->GlueNext(), j - 1);
      // Drawing stops after a cut piece, or once the room is used up unless this segment glues to
      // the next.
      go = full && (Segment(j)->GlueNext() || Room() > 0);
    }
    // The form caption comes only after every segment was drawn in full and room remains. It is
    // not alone, so a caption that shrinks to a bare "..." is left out.
    if (Room() > 0 && go && !fOwner.FormCaption().empty()) {
      UseFont(-1);
      DrawPiece(fOwner.FormCaption(), false, false, -1);
    }
  }

  // A reference to the component: the painter lives only inside PaintCaption. fCanvas points into
  // fWork.
  const TUxGradientCaption& fOwner;
  bool fActive;
  TBitmap fWork;
  TCanvas* fCanvas;
  RECT fArea;
};

}  // namespace

// ---- TUxCaption -----------------------------------------------------------------------------------------

TUxCaption::TUxCaption(TCollection* collection)
    : TCollectionItem(collection), fFont(std::make_unique<TFont>()) {
  // A new segment starts with the component's font when its collection belongs to a gradient
  // caption; otherwise it keeps its own font in the caption text colour.
  if (TUxGradientCaption* owner = GradientCaption()) {
    fFont->Assign(owner->Font());
  } else {
    fFont->SetColor(clCaptionText);
  }
  // Any later font change turns ParentFont off through FontChanged, except while TakeParentFont
  // copies.
  fFont->OnChange = [this](TObject*) { FontChanged(); };
}

TUxCaption::~TUxCaption() {
  // The handler is cleared so changes during teardown no longer reach FontChanged.
  fFont->OnChange = nullptr;
}

void TUxCaption::Publish(Publisher<TUxCaption>& p) {
  p.Property("Caption", &TUxCaption::Caption, &TUxCaption::SetCaption);
  // The font is stored only when it is not taken from the component.
  p.Property("Font", &TUxCaption::Font, &TUxCaption::SetFont).Stored(&TUxCaption::IsFontStored);
  p.Property("ParentFont", &TUxCaption::ParentFont, &TUxCaption::SetParentFont).Default(true);
  p.Property("Visible", &TUxCaption::Visible, &TUxCaption::SetVisible).Default(true);
  p.Property("GlueNext", &TUxCaption::GlueNext, &TUxCaption::SetGlueNext).Default(false);
  p.Property("InactiveColor", &TUxCaption::InactiveColor, &TUxCaption::SetInactiveColor, TypeColor())
      .Default(clInactiveCaptionText);
}

TUxGradientCaption* TUxCaption::GradientCaption() const {
  auto* list = ClassCast<TUxCaptionList>(Collection());
  return list != nullptr ? list->GradientCaption() : nullptr;
}

void TUxCaption::ApplyDefaults() {
  fInactiveColor = clInactiveCaptionText;
  fVisible = true;
  // Setting ParentFont takes the component font again when it was off, and notifies the
  // collection.
  SetParentFont(true);
}

// A source that is not a segment goes to the base class. Defaults come first, then ParentFont
// before Font, so only a segment with its own font copies the font. BeginUpdate and EndUpdate
// group the setters' changes, and the catch still calls EndUpdate before rethrowing, so the update
// count stays balanced.
void TUxCaption::Assign(const TPersistent* source) {
  const auto* other = ClassCast<TUxCaption>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TCollectionItem::Assign(source);
    return;
  }
  TCollection* list = Collection();
  if (list != nullptr) {
    list->BeginUpdate();
  }
  try {
    ApplyDefaults();
    SetCaption(other->fCaption);
    SetParentFont(other->fParentFont);
    if (!other->fParentFont) {
      SetFont(other->fFont.get());
    }
    SetInactiveColor(other->fInactiveColor);
    SetGlueNext(other->fGlueNext);
    SetVisible(other->fVisible);
  } catch (...) {
    if (list != nullptr) {
      list->EndUpdate();
    }
    throw;
  }
  if (list != nullptr) {
    list->EndUpdate();
  }
}

void TUxCaption::SetCaption(const std::string& value) {
  if (fCaption != value) {
    fCaption = value;
    // Changed fires only on a real change; the other setters below follow the same rule.
    Changed(false);
  }
}

void TUxCaption::SetParentFont(bool value) {
  if (fParentFont == value) {
    return;
  }
  fParentFont = value;
  // Turning ParentFont off keeps the current font as the segment's own.
  if (value) {
    TakeParentFont();
  }
  Changed(false);
}

void TUxCaption::TakeParentFont() {
  if (TUxGradientCaption* owner = GradientCaption()) {
    // The flag makes FontChanged ignore this copy, so ParentFont stays on. Without an owning
    // component nothing is copied.
    fTakingFont = true;
    fFont->Assign(owner->Font());
    fTakingFont = false;
  }
}

void TUxCaption::FontChanged() {
  if (fTakingFont) {
    return;
  }
  // A font changed from outside no longer follows the component.
  fParentFont = false;
  Changed(false);
}

void TUxCaption::SetVisible(bool value) {
  if (fVisible != value) {
    fVisible = value;
    Changed(false);
  }
}

void TUxCaption::SetGlueNext(bool value) {
  if (fGlueNext != value) {
    fGlueNext = value;
    Changed(false);
  }
}

void TUxCaption::SetInactiveColor(TColor value) {
  if (fInactiveColor == value) {
    return;
  }
  fInactiveColor = value;
  // A segment with no owning component still notifies.
  TUxGradientCaption* owner = GradientCaption();
  if (owner == nullptr || !owner->WindowActive()) {
    Changed(false);  // an active window does not show the inactive colour
  }
}

int TUxCaption::TextWidth() const {
  // Measured on each call in a scratch device context.
  return MeasureText(*fFont, fCaption);
}

// ---- TUxCaptionList -------------------------------------------------------------------------------------

TUxCaptionList::TUxCaptionList(TUxGradientCaption* owner)
    : TOwnedCollection(owner, TUxCaption::StaticClass()), fCaption(owner) {}

void TUxCaptionList::Update(TCollectionItem* /*item*/) {
  // The changed item is ignored: any segment change repaints the whole caption, but not while
  // loading or inactive.
  if (fCaption != nullptr && !fCaption->ComponentState().Contains(csLoading) && fCaption->Active()) {
    fCaption->Repaint();
  }
}

// ---- TUxGradientCaption ---------------------------------------------------------------------------------

TUxGradientCaption::TUxGradientCaption(TComponent* owner)
    : TComponent(owner), fFont(std::make_unique<TFont>()) {
  // The hook's two callbacks forward to BeforeMessage and AfterMessage. The font's change handler
  // is set last, so loading the default font does not clear fDefaultFont.
  fHook = new TUxWindowHook(this);
  fHook->BeforeMessage = [this](TObject*, TMessage& msg, bool& handled) { BeforeMessage(msg, handled); };
  fHook->AfterMessage = [this](TObject*, TMessage& msg, bool&) { AfterMessage(msg); };
  fCaptions = std::make_unique<TUxCaptionList>(this);
  LoadDefaultFont();
  fFont->OnChange = [this](TObject*) { FontChanged(); };
}

TUxGradientCaption::~TUxGradientCaption() {
  OnActivate = nullptr;
  OnDeactivate = nullptr;
  // The hook is released only outside design mode, since Repaint never attaches it while
  // designing.
  if (!ComponentState().Contains(csDesigning)) {
    fHook->SetWinControl(nullptr);
  }
  fFont->OnChange = nullptr;
  // Segments are destroyed while the component's font still exists; otherwise fFont, declared
  // later, would go first.
  fCaptions.reset();
}

void TUxGradientCaption::Publish(Publisher<TUxGradientCaption>& p) {
  // Active is read from the field, because Active() also requires a form owner and new-style
  // controls.
  p.Property("Active", &TUxGradientCaption::fActive, &TUxGradientCaption::SetActive).Default(true);
  p.Property("Captions", &TUxGradientCaption::Captions, &TUxGradientCaption::SetCaptions);
  p.Property("DefaultFont", &TUxGradientCaption::DefaultFont, &TUxGradientCaption::SetDefaultFont)
      .Default(true);
  p.Property("FormCaption", &TUxGradientCaption::FormCaption, &TUxGradientCaption::SetFormCaption);
  p.Property("FontInactiveColor", &TUxGradientCaption::FontInactiveColor,
             &TUxGradientCaption::SetFontInactiveColor, TypeColor())
      .Default(clInactiveCaptionText);
  p.Property("Font", &TUxGradientCaption::Font, &TUxGradientCaption::SetFont)
      .Stored(&TUxGradientCaption::IsFontStored);
  p.Property("GradientActive", &TUxGradientCaption::GradientActive, &TUxGradientCaption::SetGradientActive)
      .Default(true);
  p.Property("GradientInactive", &TUxGradientCaption::GradientInactive,
             &TUxGradientCaption::SetGradientInactive)
      .Default(false);
  p.Property("GradientSteps", &TUxGradientCaption::GradientSteps, &TUxGradientCaption::SetGradientSteps)
      .Default(64);
  p.Property("HideDirection", &TUxGradientCaption::HideDirection, &TUxGradientCaption::SetHideDirection)
      .Default(hdLeftToRight);
  p.Property("PopupMenu", &TUxGradientCaption::PopupMenu, &TUxGradientCaption::SetPopupMenu);
  p.Property("StartColor", &TUxGradientCaption::StartColor, &TUxGradientCaption::SetStartColor, TypeColor())
      .Default(clWindowText);
  p.Event("OnActivate", &TUxGradientCaption::OnActivate);
  p.Event("OnDeactivate", &TUxGradientCaption::OnDeactivate);
}

TCustomForm* TUxGradientCaption::Form() const {
  return ClassCast<TCustomForm>(Owner());
}

bool TUxGradientCaption::Active() const {
  return fActive && NewStyleControls && Form() != nullptr;
}

void TUxGradientCaption::SetActive(bool value) {
  if (fActive == value) {
    return;
  }
  fActive = value;
  // A right click pending across the switch is dropped. Repaint also detaches the hook when turned
  // off. The events are not fired while reading, loading or destroying.
  fRightClickPending = false;
  Repaint();
  const TComponentState state = ComponentState();
  if (!state.Contains(csReading) && !state.Contains(csLoading) && !state.Contains(csDestroying)) {
    const TNotifyEvent& event = value ? OnActivate : OnDeactivate;
    if (event) {
      event(this);
    }
  }
}

void TUxGradientCaption::Loaded() {
  // The loading flag is read before the base Loaded clears it. Repaints are suppressed while
  // loading, so the first one happens here.
  const bool wasLoading = ComponentState().Contains(csLoading);
  TComponent::Loaded();
  if (wasLoading && !ComponentState().Contains(csDesigning) && Form() != nullptr) {
    Repaint();
  }
}

void TUxGradientCaption::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // SetPopupMenu registers for this notice, so a destroyed menu is not kept.
  if (operation == opRemove && component == fPopupMenu) {
    fPopupMenu = nullptr;
  }
}

void TUxGradientCaption::SetPopupMenu(TPopupMenu* value) {
  fPopupMenu = value;
  if (value != nullptr) {
    value->FreeNotification(this);
  }
}

bool TUxGradientCaption::ShowPopup(POINT screen) {
  TCustomForm* form = Form();
  if (ComponentState().Contains(csDesigning) || fPopupMenu == nullptr || !fPopupMenu->AutoPopup() ||
      form == nullptr) {
    return false;
  }
  // The form's modal state, such as a capture or menu, is cancelled before the popup opens.
  form->Perform(CM_CANCELMODE, 0, 0);
  fPopupMenu->SetPopupComponent(this);
  fPopupMenu->Popup(screen.x, screen.y);
  return true;
}

// ---- Fonts ----------------------------------------------------------------------------------------------

void TUxGradientCaption::LoadDefaultFont() {
  // The flag keeps FontChanged from clearing fDefaultFont while the font is set. A tool-window
  // form gets the small caption font. An empty face name falls back to fixed settings. Weights
  // from FW_BOLD up count as bold.
  fChangingFont = true;
  const bool small = Form() != nullptr && IsToolWindow(Form()->BorderStyle());
  const LOGFONT metrics = plat::GetCaptionLogFont(small);
  if (!metrics.lfFaceName.empty()) {
    fFont->SetName(metrics.lfFaceName);
    fFont->SetHeight(metrics.lfHeight);
    TFontStyles style;
    if (metrics.lfWeight >= FW_BOLD) {
      style.Include(fsBold);
    }
    if (metrics.lfItalic != 0) {
      style.Include(fsItalic);
    }
    fFont->SetStyle(style);
  } else {
    fFont->SetName("MS Sans Serif");
    fFont->SetSize(8);
    fFont->SetStyle(TFontStyles{fsBold});
  }
  fFont->SetColor(clCaptionText);
  fFont->SetCharset(DEFAULT_CHARSET);
  fChangingFont = false;
  fDefaultFont = true;
}

void TUxGradientCaption::FontChanged() {
  if (fChangingFont) {
    return;
  }
  // Segments with ParentFont take the new font inside one update. With no segments there is no
  // item to notify, so it repaints directly; without a caption list it only repaints.
  fDefaultFont = false;
  if (!fCaptions) {
    Repaint();
    return;
  }
  fCaptions->BeginUpdate();
  for (int i = 0; i < fCaptions->Count(); ++i) {
    if (fCaptions->Items(i)->ParentFont()) {
      fCaptions->Items(i)->TakeParentFont();
    }
  }
  fCaptions->EndUpdate();
  if (fCaptions->Count() == 0) {
    Repaint();
  }
}

void TUxGradientCaption::SetDefaultFont(bool value) {
  if (fDefaultFont == value) {
    return;
  }
  // Turning the default on reloads it and passes it to parent-font segments. Turning it off keeps
  // the current font and only clears the flag.
  if (value) {
    LoadDefaultFont();
    for (int i = 0; i < fCaptions->Count(); ++i) {
      if (fCaptions->Items(i)->ParentFont()) {
        fCaptions->Items(i)->TakeParentFont();
      }
    }
  }
  fDefaultFont = value;
  if (Active()) {
    Repaint();
  }
}

// ---- Properties that repaint ----------------------------------------------------------------------------

void TUxGradientCaption::RepaintIf(bool forActiveWindow, bool forInactiveWindow) {
  // Example: SetGradientActive calls RepaintIf(true, false), so a change repaints only while the
  // window is drawn active.
  if (Active() && ((fWindowActive && forActiveWindow) || (!fWindowActive && forInactiveWindow))) {
    Repaint();
  }
}

void TUxGradientCaption::SetStartColor(TColor value) {
  if (fStartColor != value) {
    fStartColor = value;
    RepaintIf(true, true);
  }
}

void TUxGradientCaption::SetHideDirection(THideDirection value) {
  if (fHideDirection != value) {
    fHideDirection = value;
    RepaintIf(true, true);
  }
}

void TUxGradientCaption::SetFormCaption(const std::string& value) {
  if (fFormCaption != value) {
    fFormCaption = value;
    RepaintIf(true, true);
  }
}

void TUxGradientCaption::SetGradientSteps(int value) {
  if (fGradientSteps != value) {
    fGradientSteps = value;
    // Steps matter only for a state whose gradient is on.
    RepaintIf(fGradientActive, fGradientInactive);
  }
}

void TUxGradientCaption::SetGradientActive(bool value) {
  if (fGradientActive != value) {
    fGradientActive = value;
    RepaintIf(true, false);
  }
}

void TUxGradientCaption::SetGradientInactive(bool value) {
  if (fGradientInactive != value) {
    fGradientInactive = value;
    RepaintIf(false, true);
  }
}

void TUxGradientCaption::SetFontInactiveColor(TColor value) {
  if (fFontInactiveColor != value) {
    fFontInactiveColor = value;
    RepaintIf(false, true);
  }
}

// ---- Painting -------------------------------------------------------------------------------------------

void TUxGradientCaption::Repaint() {
  TCustomForm* form = Form();
  const TComponentState state = ComponentState();
  // The hook is attached only while active. fWindowActive is recomputed as the window being the
  // active window owned by this thread. The region of the whole window rect lives across the
  // synchronous WM_NCPAINT, which repaints the frame through the hook.
  if (form == nullptr || state.Contains(csDesigning) || state.Contains(csLoading)) {
    return;
  }
  fHook->SetWinControl(Active() ? form : nullptr);
  fWindowActive = false;
  if (form->HandleAllocated() && form->Visible()) {
    HWND window = form->WindowHandle();
    fWindowActive = Active() && plat::GetActiveWindow() == window && uxutils::ThreadOwnsActiveWindow();
    RECT r;
    plat::GetWindowRect(window, r);
    plat::Region whole(r);
    plat::SendMessage(window, WM_NCPAINT, reinterpret_cast<WPARAM>(&whole), 0);
  }
}

RECT TUxGradientCaption::CaptionRect() const {
  TCustomForm* form = Form();
  RECT r{};
  // An empty rect means no form, no window handle or no border.
  if (form == nullptr || !form->HandleAllocated() || form->BorderStyle() == bsNone) {
    return r;
  }
  plat::GetWindowRect(form->WindowHandle(), r);
  const TBorderIcons icons = CaptionIcons(*form);
  int buttons = 0;
  // Each counted icon takes one caption button width. Example: a sizeable form with system menu,
  // minimize and maximize loses 3 widths; with only minimize, it loses 3 as well.
  for (TBorderIcon icon : {biSystemMenu, biMinimize, biMaximize, biHelp}) {
    buttons += icons.Contains(icon) ? 1 : 0;
  }
  if (icons.Contains(biMinimize) != icons.Contains(biMaximize)) {
    ++buttons;  // the other of the two is drawn disabled
  }
  const TFormBorderStyle style = form->BorderStyle();
  const int frame = (style == bsSizeable || style == bsSizeToolWin) ? plat::GetSystemMetrics(SM_CXFRAME)
                                                                    : plat::GetSystemMetrics(SM_CXDLGFRAME);
  InflateRect(r, -frame, -frame);
  const bool tool = IsToolWindow(style);
  // The rect is the caption height minus one, below the frame of the border style.
  r.bottom = r.top + plat::GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
  r.right -= buttons * plat::GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
  return r;
}

void TUxGradientCaption::PaintCaption() {
  TCustomForm* form = Form();
  if (form == nullptr || form->BorderStyle() == bsNone || !form->HandleAllocated()) {
    return;
  }
  HWND window = form->WindowHandle();
  RECT windowRect;
  plat::GetWindowRect(window, windowRect);
  RECT caption = CaptionRect();
  // The screen rect becomes window-relative for the window device context, and an empty size skips
  // painting.
  OffsetRect(caption, -windowRect.left, -windowRect.top);
  const int w = caption.right - caption.left;
  const int h = caption.bottom - caption.top;
  if (w <= 0 || h <= 0) {
    return;
  }
  CaptionPainter painter(*this, fWindowActive, w, h);
  painter.Background();
  const TFormBorderStyle style = form->BorderStyle();
  // The icon is drawn only for single and sizeable borders with a system menu.
  if (CaptionIcons(*form).Contains(biSystemMenu) && (style == bsSingle || style == bsSizeable)) {
    painter.Icon(*form);
  }
  painter.Text();
  plat::HDC dc = plat::GetWindowDC(window);
  if (dc != nullptr) {
    painter.CopyTo(*dc, caption.left, caption.top);
    plat::ReleaseDC(window, dc);
  }
}

// ---- The hook -------------------------------------------------------------------------------------------

void TUxGradientCaption::BeforeMessage(TMessage& msg, bool& handled) {
  if (!Active()) {
    return;
  }
  switch (msg.msg) {
    case WM_NCPAINT: {
      // The original wParam is saved for AfterMessage. When the update region touches the caption,
      // it is replaced by a copy without the caption, so default frame painting leaves the caption
      // area alone. The copy stays alive until AfterMessage restores the parameter.
      fSavedParam = msg.wParam;
      fReplacement.reset();
      const RECT caption = CaptionRect();
      RECT window;
      plat::GetWindowRect(Form()->WindowHandle(), window);
      // wParam 1 stands for the whole window.
      plat::Region update =
          msg.wParam > 1 ? *reinterpret_cast<const plat::Region*>(msg.wParam) : plat::Region(window);
      if (!IsRectEmpty(caption) && update.Touches(caption)) {
        fReplacement = std::make_unique<plat::Region>(update);
        fReplacement->Subtract(caption);
        msg.wParam = reinterpret_cast<WPARAM>(fReplacement.get());
      }
      break;
    }
    case WM_NCACTIVATE:
      // Recorded before default processing; AfterMessage paints with the new state.
      fWindowActive = msg.wParam != 0;
      break;
    case WM_NCRBUTTONDOWN:
      // With an auto-popup menu, the button-down is swallowed so the window menu does not open,
      // and the button-up finishes the click.
      if (fPopupMenu != nullptr && fPopupMenu->AutoPopup()) {
        fRightClickPending = true;
        msg.result = 0;
        handled = true;
      }
      break;
    case WM_NCRBUTTONUP:
      if (fRightClickPending) {
        fRightClickPending = false;
        // The low and high words are cast to short so negative screen coordinates stay negative.
        // If the popup cannot show, the message passes on.
        const POINT at{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(msg.lParam))),
                       static_cast<short>(HIWORD(static_cast<std::uintptr_t>(msg.lParam)))};
        if (ShowPopup(at)) {
          msg.result = 0;
          handled = true;
        }
      }
      break;
    default:
      break;
  }
}

void TUxGradientCaption::AfterMessage(TMessage& msg) {
  if (!Active()) {
    return;
  }
  switch (msg.msg) {
    case WM_NCPAINT:
      // The original parameter is restored before the rest of the chain sees the message. The
      // caption is then painted over the finished frame.
      if (fReplacement) {
        msg.wParam = fSavedParam;
        fReplacement.reset();
      }
      PaintCaption();
      break;
    case WM_NCACTIVATE:
      // Repaints the caption in the active or inactive look recorded before the message.
      PaintCaption();
      break;
    default:
      break;
  }
}
