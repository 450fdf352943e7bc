// Tabs: a page control with four pages, tab controls with their tabs on each side, buttons and flat
// buttons, several rows, a single row with scroll arrows, and owner-drawn tabs.
#include <string>
#include <utility>
#include <vector>

#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/CommCtrl.h"
#include "tools/gallery/Gallery.h"

namespace {

// A bare tab control with the given styles and tabs.
class TGalleryTabs : public TWinControl {
  OSTWICK_CLASS(TGalleryTabs, TWinControl)

 public:
  explicit TGalleryTabs(TComponent* owner) : TWinControl(owner) {}
  TGalleryTabs(TComponent* owner, DWORD styles, std::vector<std::string> texts, int selected)
      : TWinControl(owner), fStyles(styles), fTexts(std::move(texts)), fSelected(selected) {}

  // Only tabs created with TCS_OWNERDRAWFIXED arrive here as CN_DRAWITEM. The message is answered
  // with 1 and returns before the base WndProc, so DrawTab is the only painting those tabs get;
  // every other message goes to the base class.
  void WndProc(TMessage& m) override {
    if (m.msg == CN_DRAWITEM) {
      DrawTab(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam));
      m.result = 1;
      return;
    }
    TWinControl::WndProc(m);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    // Builds the window on the platform's tab control class, so tab layout, rows, scroll arrows
    // and selection all come from that control; fStyles chooses which kind it is.
    params.BaseClassName = "SysTabControl32";
    params.Style |= fStyles | WS_CLIPCHILDREN;
  }
  // Tabs can only be inserted once a window handle exists, so they are added here rather than in
  // the constructor. Each text goes in at index i, which keeps tab indexes equal to fTexts
  // indexes; fSelected is applied after all tabs exist.
  void CreateHandle() override {
    TWinControl::CreateHandle();
    for (std::size_t i = 0; i < fTexts.size(); ++i) {
      plat::TCITEMA item;
      item.mask = plat::TCIF_TEXT;
      // pszText points into a string owned by fTexts, which lives as long as the control.
      item.pszText = fTexts[i].data();
      plat::SendMessage(WindowHandle(), plat::TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    plat::SendMessage(WindowHandle(), plat::TCM_SETCURSEL, static_cast<WPARAM>(fSelected), 0);
  }

 private:
  // Owner-drawn tabs: the selected one white on navy, the others black on silver.
  void DrawTab(const DRAWITEMSTRUCT& draw) {
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    RECT r = draw.rcItem;
    draw.hDC->FillRect(r, plat::CreateSolidBrush(selected ? RGB(0, 0, 128) : RGB(192, 192, 192)));
    draw.hDC->SetBkMode(TRANSPARENT);
    draw.hDC->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // itemID is the tab's index, and because of the insertion order it picks the matching entry in
    // fTexts.
    draw.hDC->DrawText(fTexts[draw.itemID], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  DWORD fStyles = 0;
  std::vector<std::string> fTexts;
  int fSelected = 0;
};

// The form owns and parents each tab control, so no pointer needs to be kept.
void AddTabs(TForm& form, int left, int top, int width, int height, DWORD styles,
             std::vector<std::string> texts, int selected) {
  auto* tabs = new TGalleryTabs(&form, styles, std::move(texts), selected);
  tabs->SetParent(&form);
  tabs->SetBounds(left, top, width, height);
}

void BuildTabsPage(TForm& form, Gallery& gallery) {
  auto* pages = new TPageControl(&form);
  pages->SetParent(&form);
  pages->SetBounds(8, 8, 260, 130);
  const char* captions[] = {"Description", "Dialup", "Host", "Activity"};
  for (const char* caption : captions) {
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
    GalleryLabel(sheet, 10, 10, std::string("Page ") + caption);
  }
  // Index 1 opens the page control on "Dialup".
  pages->SetActivePageIndex(1);
  // Choosing "Host", for example, reports "tabs page=Host".
  pages->OnChange = [&gallery, pages](TObject*) {
    gallery.Report("tabs page=" + pages->ActivePage()->Caption());
  };
  gallery.Expose("tabs", "PageControl", pages);

  AddTabs(form, 276, 8, 200, 130, plat::TCS_BOTTOM, {"One", "Two", "Three"}, 0);
  AddTabs(form, 8, 146, 130, 120, plat::TCS_VERTICAL, {"Left", "Side"}, 1);
  AddTabs(form, 146, 146, 130, 120, plat::TCS_VERTICAL | plat::TCS_RIGHT, {"Right", "Side"}, 0);
  AddTabs(form, 284, 146, 192, 120, plat::TCS_MULTILINE,
          {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh"}, 1);
  AddTabs(form, 8, 274, 230, 60, plat::TCS_BUTTONS, {"Button", "Pressed", "Other"}, 1);
  AddTabs(form, 246, 274, 230, 60, plat::TCS_BUTTONS | plat::TCS_FLATBUTTONS, {"Flat", "Pressed", "Other"},
          1);
  // Style 0 gives a single row. Its seven tabs are meant not to fit in 230 pixels, which is the
  // row the page description lists with scroll arrows.
  AddTabs(form, 8, 342, 230, 70, 0, {"Scrolled", "row", "of", "many", "tabs", "that", "overflow"}, 0);
  // This style sends drawing through CN_DRAWITEM to DrawTab.
  AddTabs(form, 246, 342, 230, 70, plat::TCS_OWNERDRAWFIXED, {"Drawn", "by", "parent"}, 0);
}

const GalleryRegistration kTabsPage{{"tabs", "tabs", 484, 420, &BuildTabsPage, nullptr}};

}  // namespace
