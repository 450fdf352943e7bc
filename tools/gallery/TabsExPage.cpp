// Pages with tear-off tabs (ComCtrlsEx): tabs drawn by the control in each position, images and rotated
// captions, buttons, a page with its grip, and a page torn off into its floating window.
#include <string>
#include <vector>

#include "components/extras/ComCtrlsEx.h"
#include "tools/gallery/Gallery.h"

namespace {

// Four coloured squares for the tab images.
TImageList* NewImages(TForm& form) {
  auto* images = new TImageList(&form);
  images->SetWidth(12);
  images->SetHeight(12);
  const TColor colours[] = {clRed, clGreen, clBlue, clOlive};
  for (TColor colour : colours) {
    TBitmap square;
    square.SetSize(12, 12);
    square.Canvas()->Brush()->SetColor(clFuchsia);
    square.Canvas()->FillRect(RECT{0, 0, 12, 12});
    square.Canvas()->Brush()->SetColor(colour);
    square.Canvas()->Ellipse(1, 1, 11, 11);
    images->AddMasked(&square, clFuchsia);
  }
  return images;
}

TPageExControl* NewPages(TForm& form, const RECT& bounds, const std::vector<std::string>& captions) {
  auto* pages = new TPageExControl(&form);
  pages->SetParent(&form);
  pages->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  for (const std::string& caption : captions) {
    auto* page = new TTabExSheet(&form);
    page->SetCaption(caption);
    page->SetPageControl(pages);
    GalleryLabel(page, 12, 8, caption);
  }
  return pages;
}

TPageExControl* gFloating = nullptr;

void BuildTabsExPage(TForm& form, Gallery& gallery) {
  TImageList* images = NewImages(form);
  TPageExControl* top = NewPages(form, RECT{8, 8, 268, 128}, {"Description", "Dialup", "Host", "Activity"});
  top->SetImages(images);
  for (int i = 0; i < 4; ++i) {
    top->Pages(i)->SetImageIndex(i);
  }
  top->Pages(1)->SetDragable(true);
  top->SetActivePage(top->Pages(1));
  // The end-to-end test drags the "Dialup" page by its grip and drops it outside the page control.
  gallery.Expose("tabsex", "TearOffPage", top->Pages(1));
  top->Pages(1)->OnFloatChange = [&gallery](TObject*, int floating) {
    gallery.Report(std::string("event tabsex Dialup ") + (floating == 0 ? "floated" : "docked"));
  };

  TPageExControl* bottom = NewPages(form, RECT{276, 8, 476, 128}, {"Bottom", "Tabs"});
  bottom->SetTabPosition(tpBottomRight);

  TPageExControl* left = NewPages(form, RECT{8, 136, 148, 266}, {"Left", "Side"});
  left->SetVerticalTabs(true);
  left->SetTextRotation(trVertical);
  TPageExControl* right = NewPages(form, RECT{156, 136, 296, 266}, {"Right", "Side"});
  right->SetTabPosition(tpBottomRight);
  right->SetVerticalTabs(true);
  right->SetTextRotation(trVertical);

  TPageExControl* buttons = NewPages(form, RECT{304, 136, 476, 266}, {"Buttons", "Flat"});
  buttons->SetButtonStyle(true);
  buttons->SetFlatButtons(true);
  buttons->SetTabInactiveColor(clBtnFace);

  gFloating = NewPages(form, RECT{8, 274, 476, 328}, {"Docked", "Floating"});
  gFloating->Pages(1)->SetDragable(true);
}

// The second page floats in its tool window below the docked pages.
void FloatPage(TForm& form, Gallery& /*gallery*/) {
  TTabExSheet* page = gFloating->Pages(1);
  page->FloatPage();
  if (TFloatingForm* window = page->FloatingWindow()) {
    const POINT at = form.ClientToScreen(POINT{280, 334});
    window->SetBounds(at.x, at.y, 190, 70);
  }
}

const GalleryRegistration kTabsExPage{{"tabsex", "tear-off pages", 484, 410, &BuildTabsExPage, &FloatPage}};

}  // namespace
