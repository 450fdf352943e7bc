// Combo boxes: an edit field with typed text, a selection field, a disabled box, and (except when driven
// by the end-to-end test) a box with its list dropped, more items than rows.
#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/Lists.h"
#include "tools/gallery/Gallery.h"

namespace {

// The items are named "Item 0" to "Item N-1"; with a count of 0 the list stays empty for the
// caller to fill.
TComboBox* NewCombo(TForm& form, int left, int top, TComboBoxStyle style, int items) {
  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->SetBounds(left, top, 145, 21);
  combo->SetStyle(style);
  for (int i = 0; i < items; ++i) {
    combo->Items()->Add("Item " + std::to_string(i));
  }
  return combo;
}

// This file-level pointer lets ShowCombosPage reach the box made in BuildCombosPage. Build must
// therefore run before show, or the pointer is still null.
TComboBox* gDropped = nullptr;

void BuildCombosPage(TForm& form, Gallery& gallery) {
  GalleryLabel(&form, 10, 8, "Edit field");
  TComboBox* typed = NewCombo(form, 10, 24, csDropDown, 5);
  // The text is not one of the five items, which is only possible in the editable csDropDown
  // style.
  typed->SetText("typed text");
  typed->OnChange = [&gallery, typed](TObject*) { gallery.Report("combo EntryCombo text=" + typed->Text()); };
  gallery.Expose("combos", "EntryCombo", typed);

  GalleryLabel(&form, 10, 54, "Selection field");
  TComboBox* servers = NewCombo(form, 10, 70, csDropDownList, 0);
  for (const char* name : {"Auto", "UNIX", "NT/Dos", "VMSMultinet", "VMSUCX", "MVS", "Mac", "QVT", "NCSA",
                           "VM", "VMVPS", "HP3000"}) {
    servers->Items()->Add(name);
  }
  // Index 1 selects "UNIX". With 12 items and a drop-down count of 6, the list shows half of the
  // items at a time.
  servers->SetItemIndex(1);
  servers->SetDropDownCount(6);
  servers->OnChange = [&gallery, servers](TObject*) {
    gallery.Report("combo ServerCombo index=" + std::to_string(servers->ItemIndex()) +
                   " text=" + servers->Text());
  };
  servers->OnDropDown = [&gallery, servers](TObject*) {
    // With a wParam of 0, CB_GETITEMHEIGHT returns the height of the list's items rather than of
    // the selection field.
    const LRESULT itemHeight = plat::SendMessage(servers->Handle(), plat::CB_GETITEMHEIGHT, 0, 0);
    gallery.Report("combo ServerCombo dropped itemheight=" + std::to_string(itemHeight));
  };
  gallery.Expose("combos", "ServerCombo", servers);

  GalleryLabel(&form, 10, 100, "Disabled");
  TComboBox* disabled = NewCombo(form, 10, 116, csDropDownList, 3);
  disabled->SetItemIndex(0);
  disabled->SetEnabled(false);

  GalleryLabel(&form, 175, 8, "Dropped list");
  gDropped = NewCombo(form, 175, 24, csDropDownList, 9);
  gDropped->SetItemIndex(2);
  // There are 9 items and 5 rows, so the dropped list has more items than rows; index 2 selects
  // "Item 2".
  gDropped->SetDropDownCount(5);
}

void ShowCombosPage(TForm& /*form*/, Gallery& gallery) {
  if (!gallery.E2E()) {
    gDropped->SetDroppedDown(true);
  }
}

// Unlike the bars page, this registration passes a show callback, which drops the list.
const GalleryRegistration kCombosPage{{"combos", "combos", 340, 150, &BuildCombosPage, &ShowCombosPage}};

}  // namespace
