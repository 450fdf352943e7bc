// Edits: an edit sized by its font, a masked edit whose formatting rectangle leaves room for a button at
// its right end (as the file name edits have), and a read-only edit.
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/Mask.h"
#include "platform/controls/StdControls.h"
#include "tools/gallery/Gallery.h"

namespace {

class TButtonEdit : public TCustomMaskEdit {
  OSTWICK_CLASS(TButtonEdit, TCustomMaskEdit)

 public:
  using TCustomMaskEdit::TCustomMaskEdit;

 protected:
  void CreateHandle() override {
    TCustomMaskEdit::CreateHandle();
    auto* button = new TButton(this);
    button->SetParent(this);
    button->SetCaption("...");
    button->SetBounds(ClientWidth() - 21, 0, 21, ClientHeight());
    RECT rect{0, 0, ClientWidth() - 21 - 2, ClientHeight() + 1};
    plat::SendMessage(WindowHandle(), plat::EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
  }
};

void BuildEditsPage(TForm& form, Gallery& gallery) {
  GalleryLabel(&form, 10, 8, "Edit");
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 24, 150, 30);
  edit->OnChange = [&gallery, edit](TObject*) { gallery.Report("edit NameEdit text=" + edit->Text()); };
  gallery.Expose("edits", "NameEdit", edit);

  GalleryLabel(&form, 10, 56, "Formatting rectangle");
  auto* file = new TButtonEdit(&form);
  file->SetParent(&form);
  file->SetBounds(10, 72, 150, 21);
  file->SetText("/home/user/Scripts/a-long-file-name.ftp");

  GalleryLabel(&form, 175, 8, "Read-only");
  auto* readOnly = new TEdit(&form);
  readOnly->SetParent(&form);
  readOnly->SetBounds(175, 24, 130, 21);
  readOnly->SetText("anonymous");
  readOnly->SetReadOnly(true);
}

const GalleryRegistration kEditsPage{{"edits", "edits", 320, 105, &BuildEditsPage, nullptr}};

}  // namespace
