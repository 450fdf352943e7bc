// Menus and common dialogs: a menu bar ("&File" opens the dialogs, "&Edit" has a disabled item and a
// sub-menu), a panel with a context menu, and buttons that open the open dialog, the folder browser and
// the print dialog. Every choice is reported, and so is what each dialog answered.
#include "framework/controls/Menus.h"
#include "framework/controls/Timer.h"
#include "framework/stdctrls/Dialogs.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/sys/Printers.h"
#include "tools/gallery/Gallery.h"

namespace {

std::string WithoutAccel(const std::string& caption) {
  std::string out;
  for (char c : caption) {
    if (c != '&') {
      out += c;
    }
  }
  return out;
}

TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::string& caption, Gallery& gallery,
                   const std::string& kind) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  if (caption != "-") {
    item->OnClick = [&gallery, kind, caption](TObject*) {
      gallery.Report(kind + " " + WithoutAccel(caption));
    };
  }
  parent->Add(item);
  return item;
}

void RunOpenDialog(Gallery& gallery) {
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(gallery.DataDir());
  dialog.SetFilter("Script files (*.ftp)|*.ftp|All files (*.*)|*.*");
  gallery.Report("opendialog folder=" + gallery.DataDir());
  gallery.Report(dialog.Execute() ? "opendialog file=" + dialog.FileName() : "opendialog cancelled");
}

void RunSaveDialog(Gallery& gallery) {
  TSaveDialog dialog(nullptr);
  dialog.SetInitialDir(gallery.DataDir());
  dialog.SetDefaultExt("ftp");
  dialog.SetFilter("Script files (*.ftp)|*.ftp");
  dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist});
  gallery.Report(dialog.Execute() ? "savedialog file=" + dialog.FileName() : "savedialog cancelled");
}

void RunFolderDialog(Gallery& gallery) {
  std::string folder = gallery.DataDir();
  gallery.Report(SelectDirectory(folder, TSelectDirOpts{}, 0) ? "folderdialog folder=" + folder
                                                              : "folderdialog cancelled");
}

void RunPrintDialog(Gallery& gallery) {
  TPrintDialog dialog(nullptr);
  gallery.Report(dialog.Execute() ? "printdialog copies=" + std::to_string(dialog.Copies())
                                  : "printdialog cancelled");
}

void BuildMenu(TForm& form, Gallery& gallery) {
  auto* menu = new TMainMenu(&form);
  menu->SetName("MainMenu");
  TMenuItem* file = AddItem(&form, menu->Items(), "&File", gallery, "menu");
  file->OnClick = nullptr;
  AddItem(&form, file, "&Open...", gallery, "menu")->OnClick = [&gallery](TObject*) {
    RunOpenDialog(gallery);
  };
  AddItem(&form, file, "Save &As...", gallery, "menu")->OnClick = [&gallery](TObject*) {
    RunSaveDialog(gallery);
  };
  AddItem(&form, file, "-", gallery, "menu");
  AddItem(&form, file, "E&xit", gallery, "menu");
  TMenuItem* edit = AddItem(&form, menu->Items(), "&Edit", gallery, "menu");
  edit->OnClick = nullptr;
  AddItem(&form, edit, "&Copy", gallery, "menu");
  AddItem(&form, edit, "&Paste", gallery, "menu");
  AddItem(&form, edit, "Cu&t", gallery, "menu")->SetEnabled(false);
  AddItem(&form, edit, "Select &All", gallery, "menu");
  TMenuItem* more = AddItem(&form, edit, "&More", gallery, "menu");
  more->OnClick = nullptr;
  AddItem(&form, more, "&First", gallery, "menu");
  AddItem(&form, more, "&Second", gallery, "menu");
  form.SetMenu(menu);
}

TButton* NewButton(TForm& form, int left, int top, const std::string& caption, std::function<void()> action) {
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(left, top, 90, 25);
  button->SetCaption(caption);
  button->OnClick = [action](TObject*) { action(); };
  return button;
}

void BuildDialogsPage(TForm& form, Gallery& gallery) {
  BuildMenu(form, gallery);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(10, 10, 180, 90);
  panel->SetCaption("Right-click here");
  auto* popup = new TPopupMenu(&form);
  for (const char* caption : {"&Commands...", "-", "&Dialup entries...", "Host names..."}) {
    AddItem(&form, popup->Items(), caption, gallery, "popup");
  }
  panel->SetPopupMenu(popup);
  gallery.Expose("dialogs", "ContextPanel", panel);
  gallery.Expose("dialogs", "OpenButton",
                 NewButton(form, 200, 10, "Open...", [&gallery] { RunOpenDialog(gallery); }));
  gallery.Expose("dialogs", "FolderButton",
                 NewButton(form, 200, 42, "Folder...", [&gallery] { RunFolderDialog(gallery); }));
  gallery.Expose("dialogs", "PrintButton",
                 NewButton(form, 200, 74, "Print...", [&gallery] { RunPrintDialog(gallery); }));
}

// Runs `then` with the next common dialog that comes up (a window of the dialogs' class not pictured yet).
void WhenDialogUp(TForm& form, Gallery& gallery, std::function<void(HWND)> then) {
  auto* timer = new TTimer(&form);
  timer->SetInterval(10);
  timer->OnTimer = [timer, &gallery, then](TObject*) {
    HWND active = plat::GetActiveWindow();
    if (active == nullptr || plat::GetClassName(active) != "OstwickCommonDialog") {
      return;
    }
    for (const auto& shot : gallery.Shots()) {
      if (shot.second == active) {
        return;
      }
    }
    timer->SetEnabled(false);
    then(active);
  };
}

// The page's Edit drop-down (a disabled item, a sub-menu) open over the print dialog, until the end.
void OpenMenuShot(TForm& form, Gallery& gallery, HWND owner) {
  auto* timer = new TTimer(&form);
  timer->SetInterval(10);
  timer->OnTimer = [timer, &form, &gallery, owner](TObject*) {
    timer->SetEnabled(false);
    auto* up = new TTimer(&form);
    up->SetInterval(10);
    up->OnTimer = [up, &gallery](TObject*) {
      if (HWND menu = plat::GetMenuWindow(0)) {
        up->SetEnabled(false);
        gallery.AddShot("menu", menu);
      }
    };
    plat::TrackPopupMenu(form.Menu()->Items()->Items(1)->Handle(), TPM_LEFTALIGN | TPM_RETURNCMD, 0, 0, 0,
                         owner);
  };
}

// The dialogs for the pictures, each opened inside the one before: the open dialog in the gallery's
// folder, the folder chooser there, and the print dialog with a queue and the file entry. They stay until
// the gallery ends, and a drop-down menu open over the last.
void OpenShots(TForm& form, Gallery& gallery) {
  WhenDialogUp(form, gallery, [&form, &gallery](HWND open) {
    gallery.AddShot("opendialog", open);
    WhenDialogUp(form, gallery, [&form, &gallery](HWND folder) {
      gallery.AddShot("folderdialog", folder);
      WhenDialogUp(form, gallery, [&form, &gallery](HWND print) {
        gallery.AddShot("printdialog", print);
        OpenMenuShot(form, gallery, print);
      });
      plat::PrintDialogSpec spec;
      spec.destinations = {"testq", plat::kPrintToFileName};
      spec.toFileIndex = 1;
      plat::PrintDlg(spec);
    });
    std::string folder = gallery.DataDir();
    SelectDirectory(folder, TSelectDirOpts{}, 0);
  });
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(gallery.DataDir());
  dialog.SetFilter("Script files (*.ftp)|*.ftp|All files (*.*)|*.*");
  dialog.SetFileName("connect.ftp");
  dialog.Execute();
}

// With shots, the dialogs come up once the loop runs; otherwise the screen rectangles of the bar's items
// are reported for the end-to-end test's clicks.
void ShowDialogsPage(TForm& form, Gallery& gallery) {
  if (gallery.ShotsWanted()) {
    auto* start = new TTimer(&form);
    start->SetInterval(10);
    start->OnTimer = [start, &form, &gallery](TObject*) {
      start->SetEnabled(false);
      OpenShots(form, gallery);
    };
    return;
  }
  TMainMenu* menu = form.Menu();
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    RECT r;
    if (plat::GetMenuItemRect(form.Handle(), menu->Handle(), static_cast<UINT>(i), r)) {
      gallery.Report("menubar " + WithoutAccel(menu->Items()->Items(i)->Caption()) + " " +
                     std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                     std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    }
  }
}

const GalleryRegistration kDialogsPage{
    {"dialogs", "menus and dialogs", 300, 110, &BuildDialogsPage, &ShowDialogsPage}};

}  // namespace
