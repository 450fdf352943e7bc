/*
 * Runs a status bar over the common controls' status window, with its panels held in a collection.
 * Changing a panel's text or width calls Changed. Through TStatusPanels::Update this reaches
 * UpdatePanels, which sends every panel's edges and text to the window again. Nothing is sent
 * before the window exists; CreateHandle then sends all panels at once and fits the bar's height
 * to its font.
 */
#include "framework/stdctrls/StatusBar.h"

#include <algorithm>
#include <vector>

#include "platform/controls/CommCtrl.h"

namespace {

// The height a bar needs for its font: the text and the panels' borders.
constexpr int kBarPadding = 6;

}  // namespace

// ---- TStatusPanel ---------------------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::Publish(Publisher<TStatusPanel>& p) {
  p.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  p.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

void TStatusPanel::Assign(const TPersistent* source) {
  if (const auto* panel = ClassCast<TStatusPanel>(const_cast<TPersistent*>(source))) {
    fText = panel->fText;
    // Text and width are copied together and announced with a single Changed.
    fWidth = panel->fWidth;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(source);
}

void TStatusPanel::SetText(const std::string& text) {
  if (fText != text) {
    fText = text;
    Changed(false);
  }
}

void TStatusPanel::SetWidth(int width) {
  // A negative width becomes 0. An unchanged width calls no Changed.
  width = std::max(0, width);
  if (fWidth != width) {
    fWidth = width;
    Changed(true);
  }
}

// ---- TStatusPanels --------------------------------------------------------------------------------------

TStatusPanels::TStatusPanels(TStatusBar* bar) : TCollection(TStatusPanel::StaticClass()), fBar(bar) {
  SetPropName("Panels");
}

TPersistent* TStatusPanels::GetOwner() const {
  // The bar owns the collection.
  return fBar;
}

void TStatusPanels::Update(TCollectionItem* /*item*/) {
  // A change to any panel sends all panels again.
  fBar->UpdatePanels();
}

// ---- TStatusBar -----------------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner), fPanels(std::make_unique<TStatusPanels>(this)) {
  fControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  fColor = clBtnFace;
  fWidth = 150;
  fHeight = 19;
  // By default the bar docks to its parent's bottom.
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::Publish(Publisher<TStatusBar>& p) {
  p.Property("Align", &TStatusBar::Align, &TStatusBar::SetAlign).Default(alBottom);
  p.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
}

void TStatusBar::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = "msctls_statusbar32";
  // These styles stop the status window from placing and sizing itself, so the control's own
  // bounds and Align decide.
  params.Style |= plat::CCS_NOPARENTALIGN | plat::CCS_NORESIZE;
}

void TStatusBar::CreateHandle() {
  TWinControl::CreateHandle();
  // The panels are set first, then the height is fitted to the font.
  UpdatePanels();
  AdjustHeight();
}

void TStatusBar::AdjustHeight() {
  if (!ComponentState().Contains(csLoading)) {
    // The height is the font height plus padding: a font with tmHeight 13 gives 19, the default
    // height. While loading this is skipped, so the stored height is left alone.
    SetHeight(Font()->Handle()->Metrics().tmHeight + kBarPadding);
  }
}

void TStatusBar::UpdatePanels() {
  if (!HandleAllocated()) {
    return;
  }
  HWND h = WindowHandle();
  const int count = fPanels->Count();
  std::vector<int> edges;
  int right = 0;
  for (int i = 0; i < count; ++i) {
    right += fPanels->Items(i)->Width();
    // Each edge is a panel's running right edge, except the last, which is -1 and reaches the
    // window's right side, so the last width is unused. Widths 50, 80 and 30 give 50, 130 and -1.
    edges.push_back(i == count - 1 ? -1 : right);
  }
  if (edges.empty()) {
    // With no panels the bar still gets one part across its width, and its text is emptied below.
    edges.push_back(-1);
  }
  plat::SendMessage(h, plat::SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (int i = 0; i < count; ++i) {
    plat::SendMessage(h, plat::SB_SETTEXT, static_cast<WPARAM>(i),
                      reinterpret_cast<LPARAM>(fPanels->Items(i)->Text().c_str()));
  }
  if (count == 0) {
    plat::SendMessage(h, plat::SB_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  }
}

void TStatusBar::WndProc(TMessage& m) {
  TWinControl::WndProc(m);
  // After the base handles a font change, the height is fitted again.
  if (m.msg == CM_FONTCHANGED && HandleAllocated()) {
    AdjustHeight();
  }
}
