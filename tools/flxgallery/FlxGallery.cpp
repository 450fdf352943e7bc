// The gallery's windows and the pictures they share.
#include "tools/flxgallery/FlxGallery.h"

#include "components/fills/flxcontImage.h"
#include "components/fills/flxctrlA.h"
#include "components/fills/flxextcS.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "tools/flxgallery/FlxGalleryParts.h"

const std::vector<FlxGalleryWindow>& FlxGalleryWindows() {
  // The list is built once, on the first call, by the lambda that initializes the static, so
  // pointers into it stay valid until the program ends. System windows are added before feature
  // pages, which fixes the layout order.
  static const std::vector<FlxGalleryWindow> windows = [] {
    std::vector<FlxGalleryWindow> all;
    flxgallery::AddSystemWindows(all);
    flxgallery::AddFeatureWindows(all);
    return all;
  }();
  return windows;
}

// This is a linear search for an exact name, so with duplicate names the first window in layout
// order wins.
const FlxGalleryWindow* FindFlxGalleryWindow(const std::string& name) {
  for (const FlxGalleryWindow& w : FlxGalleryWindows()) {
    if (w.name == name) {
      return &w;
    }
  }
  return nullptr;
}

TForm* MakeFlxGalleryForm(const FlxGalleryWindow& window, int left, int top) {
  auto* form = new TForm(Application);
  form->SetName(window.name + "Window");
  // An empty caption gives a borderless window; any other caption gets a single border whose only
  // icon is the system menu.
  if (window.caption.empty()) {
    form->SetBorderStyle(bsNone);
  } else {
    form->SetBorderStyle(bsSingle);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    form->SetCaption(window.caption);
  }
  // The client size is set before SetBounds, so Width() and Height() already include the border.
  // build runs last, so builders that read ClientWidth(), such as StripPanel, see the final size.
  form->SetClientWidth(window.clientWidth);
  form->SetClientHeight(window.clientHeight);
  form->SetBounds(left, top, form->Width(), form->Height());
  window.build(*form);
  return form;
}

void RegisterFlxGalleryClasses() {
  RegisterClass<TFlxFill>();
  RegisterClass<TFlxLabelFill>();
  RegisterClass<TFlxNImage>();
  RegisterClass<TFlxImageList>();
  RegisterClass<TPanel>();
  RegisterClass<TBevel>();
  RegisterClass<TLabel>();
  RegisterClass<TButton>();
}

std::unique_ptr<TBitmap> FlxGalleryStripTile() {
  auto tile = std::make_unique<TBitmap>();
  tile->SetSize(16, 16);
  tile->SetPixelFormat(pf24bit);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Grain falls on a diagonal lattice, e.g. (0,0) and (2,6) where 14 + 30 = 44. Other pixels
      // take the band colour for the first eight steps of each (x + y) run, e.g. (3,4), and the
      // third colour otherwise, e.g. (5,4).
      const bool grain = (x * 7 + y * 5) % 11 == 0;
      const bool band = (x + y) % 16 < 8;
      tile->Image().SetPixel(x, y, grain ? 0x60B060u : band ? 0x207820u : 0x2E8B2Eu);
    }
  }
  return tile;
}

std::unique_ptr<TBitmap> FlxGalleryProgressIcon() {
  constexpr COLORREF kBack = RGB(0, 128, 64);
  auto icon = std::make_unique<TBitmap>();
  icon->SetSize(17, 19);
  icon->SetPixelFormat(pf24bit);
  icon->Image().Fill(kBack);
  // The frame covers columns 3 to 13 and rows 2 to 16, and rows 3, 6, 9, 12 and 15 inside it get a
  // line across columns 5 to 11. Pixels outside the frame, including the bottom-left (0,18), keep
  // kBack, which BuildProgress uses as the transparent colour.
  for (int y = 2; y < 17; ++y) {
    for (int x = 3; x < 14; ++x) {
      const bool edge = x == 3 || x == 13 || y == 2 || y == 16;
      const bool line = !edge && y % 3 == 0 && x > 4 && x < 12;
      icon->Image().SetPixel(x, y, edge ? 0x000000u : line ? 0x800000u : 0xFFFFFFu);
    }
  }
  return icon;
}
