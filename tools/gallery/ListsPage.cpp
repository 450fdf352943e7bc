// Lists: the script list as the editor shows it (glyphs, its colour, a selected file), a plain list with a
// selection and the focus rectangle's place, and a disabled list.
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/FileCtrl.h"
#include "tools/gallery/Gallery.h"

namespace {

void BuildListsPage(TForm& form, Gallery& gallery) {
  GalleryLabel(&form, 10, 8, "File list with glyphs");
  auto* files = new TFileListBox(&form);
  files->SetParent(&form);
  files->SetBounds(10, 26, 150, 120);
  files->SetShowGlyphs(true);
  files->SetColor(RGB(217, 241, 255));
  files->SetDirectory(gallery.DataDir());
  files->SetMask("*.ftp");
  files->SetFileName("Beta.FTP");
  files->OnChange = [&gallery, files](TObject*) {
    gallery.Report("filelist Files file=" + ExtractFileName(files->FileName()));
  };
  gallery.Expose("lists", "Files", files);

  GalleryLabel(&form, 175, 8, "List");
  auto* list = new TCustomListBox(&form);
  list->SetParent(&form);
  list->SetBounds(175, 26, 120, 120);
  for (const char* item : {"Auto", "UNIX", "NT/Dos", "VMSMultinet", "VMSUCX", "MVS", "Mac", "QVT", "NCSA",
                           "VM", "VMVPS", "HP3000"}) {
    list->Items()->Add(item);
  }
  list->SetItemIndex(2);

  GalleryLabel(&form, 310, 8, "Disabled list");
  auto* disabled = new TCustomListBox(&form);
  disabled->SetParent(&form);
  disabled->SetBounds(310, 26, 100, 60);
  disabled->Items()->Add("first");
  disabled->Items()->Add("second");
  disabled->SetItemIndex(0);
  disabled->SetEnabled(false);
}

const GalleryRegistration kListsPage{{"lists", "lists", 420, 160, &BuildListsPage, nullptr}};

}  // namespace
