// The open and save dialogs: a list of the current folder (sub-folders first, then the files of the chosen
// type), the name field, the type list, OK and Cancel, and a preview box for pictures.
#include <algorithm>

#include "platform/core/Ascii.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/FolderView.h"
#include "platform/sys/FileMask.h"

namespace plat {

// Splits the text at each bar and pairs the pieces as text and masks, so "Text|*.txt|All|*.*"
// gives two filters. An odd last piece is dropped, and so is any pair whose masks are empty. An
// empty filter gives no filters.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Once start passes size() the loop ends after the last piece. That piece is empty when the
  // filter ends in a bar, and is then dropped with its pair.
  while (start <= filter.size() && !filter.empty()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string::npos) {
      bar = filter.size();
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (!parts[i + 1].empty()) {
      out.push_back(FileFilter{parts[i], parts[i + 1]});
    }
  }
  return out;
}

// The match ignores case because the name and each mask are upper-cased before MatchesMask. The
// masks are split at ';' and trimmed of spaces, so "*.txt; *.md" matches "a.MD". Blank masks are
// skipped, so an empty masks string matches nothing.
bool MatchesFileMasks(const std::string& name, const std::string& masks) {
  const std::string upper = AsciiUpperCase(name);
  std::size_t start = 0;
  while (start <= masks.size()) {
    std::size_t semi = masks.find(';', start);
    if (semi == std::string::npos) {
      semi = masks.size();
    }
    std::string mask = masks.substr(start, semi - start);
    // For an all-space mask, erase(0, npos) empties it. find_last_not_of then returns npos, and
    // npos + 1 wraps to 0, so both erases stay in range.
    mask.erase(0, mask.find_first_not_of(' '));
    mask.erase(mask.find_last_not_of(' ') + 1);
    mask = AsciiUpperCase(std::move(mask));
    if (!mask.empty() && MatchesMask(upper, mask)) {
      return true;
    }
    start = semi + 1;
  }
  return false;
}

namespace {

using dialogs::BaseName;
using dialogs::DialogWindow;
using dialogs::IsFolder;
using dialogs::JoinPath;
using dialogs::ParentFolder;
using dialogs::PathExists;
using dialogs::ResolvePath;

// Client-pixel layout. The list starts 32 px down and is 416 by 176. Rows are 18 px high, and the
// preview column is 160 px wide.
constexpr int kListTop = 32;
constexpr int kListWidth = 416;
constexpr int kListHeight = 176;
constexpr int kRowHeight = 18;
constexpr int kPreviewWidth = 160;
constexpr const char* kUpRow = "..";

// The names of a typed text: one name, or with several allowed, each name in double quotes.
std::vector<std::string> SplitNames(const std::string& text, bool multiple) {
  std::vector<std::string> names;
  // In single mode, or when no quote was typed, the whole text is one name with its outer spaces
  // trimmed, so inner spaces survive.
  if (!multiple || text.find('"') == std::string::npos) {
    std::string name = text;
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) {
      names.push_back(name);
    }
    return names;
  }
  // Each pair of quotes gives one name, and text between pairs is ignored: "a.txt" x "b.txt" gives
  // a.txt and b.txt. An unclosed quote takes the rest of the text.
  std::size_t pos = 0;
  while ((pos = text.find('"', pos)) != std::string::npos) {
    std::size_t end = text.find('"', pos + 1);
    std::string name = text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
    if (!name.empty()) {
      names.push_back(name);
    }
    if (end == std::string::npos) {
      break;
    }
    pos = end + 1;
  }
  return names;
}

// A name without an extension gets the default one.
std::string WithDefaultExt(const std::string& path, const std::string& defExt) {
  // With defExt ".txt" or "txt", "/d/notes" becomes "/d/notes.txt" and "/d/a.b" is kept. The
  // search starts at index 1, so a leading dot does not count: ".rc" becomes ".rc.txt".
  std::string ext = !defExt.empty() && defExt[0] == '.' ? defExt.substr(1) : defExt;
  std::string base = BaseName(path);
  if (ext.empty() || base.find('.', 1) != std::string::npos) {
    return path;
  }
  return path + "." + ext;
}

// Drives one open or save dialog from the caller's OPENFILENAME. It reads the struct's fields to
// set itself up, and writes the chosen paths and filter back only when the user accepts.
class FileDialog : public DialogWindow {
 public:
  FileDialog(OPENFILENAME& ofn, bool save) : fOfn(ofn), fSave(save) {}

  bool Execute() {
    std::string title =
        fOfn.title.empty() ? (fSave ? kFileDialogTitleSave : kFileDialogTitleOpen) : fOfn.title;
    // Headless runs return false at once and leave ofn untouched.
    if (DialogsAreHeadless()) {
      dialogs::ReportHeadless(title);
      return false;
    }
    std::string shownName = StartFolder();
    // The base width is 440. A preview callback adds the 160 px preview column plus a 12 px gap.
    int width = 440 + (fOfn.preview ? kPreviewWidth + 12 : 0);
    if (!Create(fOfn.hwndOwner, title, width, 284)) {
      return false;
    }
    Build(shownName);
    Fill();
    Run(fName);
    // On acceptance, file gets the first chosen path and files gets all of them. nFilterIndex goes
    // back to 1-based, so with no filters (fFilter -1) it is written as 0.
    if (Accepted()) {
      fOfn.file = fChosen.front();
      fOfn.files = fChosen;
      fOfn.nFilterIndex = static_cast<DWORD>(fFilter + 1);
    }
    return Accepted();
  }

 protected:
  void Accept() override {
    std::string text = GetWindowText(fName);
    // With nothing typed, OK acts like activating the list's current row: a folder is opened and a
    // file is accepted.
    if (SplitNames(text, Multiple()).empty()) {
      ActivateRow(static_cast<int>(SendMessage(fList, LB_GETCURSEL, 0, 0)));
      return;
    }
    AcceptTyped(text);
  }

  void Command(int id, WORD code, HWND control) override {
    (void)control;
    if (id == kFileListId && code == LBN_SELCHANGE) {
      SelectionChanged();
    } else if (id == kFileListId && code == LBN_DBLCLK) {
      ActivateRow(static_cast<int>(SendMessage(fList, LB_GETCURSEL, 0, 0)));
    } else if (id == kFileTypeId && code == CBN_SELCHANGE) {
      // The combo holds the filters in fOfn.filters order, so its selection is the index into
      // them; the list is refilled at once.
      fFilter = static_cast<int>(SendMessage(fType, CB_GETCURSEL, 0, 0));
      Fill();
    }
  }

  bool Key(HWND control, UINT vk) override {
    if (control == fList && vk == VK_RETURN) {
      ActivateRow(static_cast<int>(SendMessage(fList, LB_GETCURSEL, 0, 0)));
      return true;
    }
    return false;
  }

  bool Message(plat::Message& m) override {
    if (m.msg == WM_DRAWITEM) {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
      // itemID indexes fRows because Fill adds the list strings in fRows order. The message is
      // reported as handled even for ids this code does not draw.
      if (item->CtlID == kFileListId && item->itemID < fRows.size()) {
        const Row& row = fRows[item->itemID];
        dialogs::DrawListRow(*item, row.name, 0,
                             row.folder ? dialogs::Glyph::kFolder : dialogs::Glyph::kFile);
      }
      m.result = 1;
      return true;
    }
    return false;
  }

  void Paint(HDC dc) override {
    // The folder path sits right of the "Look in:" label and ends at the list's right edge; a long
    // path is shortened with an ellipsis.
    RECT folder{80, 12, 12 + kListWidth, 28};
    dc->DrawText(fFolder, folder, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS);
    if (!fOfn.preview) {
      return;
    }
    RECT box = PreviewRect();
    RECT edge = box;
    dc->DrawEdge(edge, EDGE_SUNKEN, BF_RECT);
    if (!fHasPicture || fPicture.Width() <= 0 || fPicture.Height() <= 0) {
      return;
    }
    RECT inner{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
    int w = fPicture.Width();
    int h = fPicture.Height();
    int availW = inner.right - inner.left;
    int availH = inner.bottom - inner.top;
    // Example: a 320 x 200 picture in the 152 x 168 inner box. Since 320*168 > 200*152, width is
    // the limit: h = 200*152/320 = 95, w = 152, and y = 36 + (168-95)/2 = 72. Pictures that
    // already fit keep their size.
    if (w > availW || h > availH) {  // shrink to fit, keeping the proportions
      if (w * availH > h * availW) {
        h = std::max(1, h * availW / w);
        w = availW;
      } else {
        w = std::max(1, w * availH / h);
        h = availH;
      }
    }
    Canvas source(fPicture);
    int x = inner.left + (availW - w) / 2;
    int y = inner.top + (availH - h) / 2;
    dc->StretchBlt(x, y, w, h, &source, 0, 0, fPicture.Width(), fPicture.Height(), SRCCOPY);
    // The size line lies in the 24 px below the box, which SelectionChanged invalidates together
    // with the box.
    RECT size{box.left, box.bottom + 4, box.right, box.bottom + 20};
    dc->DrawText(std::to_string(fPicture.Width()) + " x " + std::to_string(fPicture.Height()), size,
                 DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

 private:
  struct Row {
    std::string name;
    bool folder = false;
  };

  bool Multiple() const { return (fOfn.Flags & OFN_ALLOWMULTISELECT) != 0; }

  // The preview box has the list's top and height and starts at x 440, the right edge of the
  // dialog without a preview.
  RECT PreviewRect() const { return RECT{440, kListTop, 440 + kPreviewWidth, kListTop + kListHeight}; }

  // The folder to start in; returns the name the name field shows first.
  std::string StartFolder() {
    std::string cwd = dialogs::CurrentFolder();
    std::string name = fOfn.file;
    // A name with a slash is resolved against the working folder. If its parent exists, that
    // parent becomes the start folder and only the base name is shown: "docs/a.txt" from /home/u
    // opens /home/u/docs showing a.txt.
    if (name.find('/') != std::string::npos) {
      std::string full = ResolvePath(cwd, name);
      if (IsFolder(ParentFolder(full))) {
        fFolder = ParentFolder(full);
        return BaseName(full);
      }
      name = BaseName(full);
    }
    // Otherwise the dialog starts in initialDir, resolved the same way, if that is an existing
    // folder, and in the working folder if not.
    fFolder = !fOfn.initialDir.empty() && IsFolder(ResolvePath(cwd, fOfn.initialDir))
                  ? ResolvePath(cwd, fOfn.initialDir)
                  : cwd;
    return name;
  }

  void Build(const std::string& shownName) {
    AddLabel("Look in:", RECT{12, 12, 80, 28});
    fList = AddControl("LISTBOX", "", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL,
                       RECT{12, kListTop, 12 + kListWidth, kListTop + kListHeight}, kFileListId,
                       WS_EX_CLIENTEDGE);
    SendMessage(fList, LB_SETITEMHEIGHT, 0, kRowHeight);
    AddLabel("File name:", RECT{12, 224, 100, 240});
    fName = AddControl("EDIT", shownName, ES_AUTOHSCROLL, RECT{100, 220, 340, 241}, kFileNameId,
                       WS_EX_CLIENTEDGE);
    SendMessage(fName, EM_SETSEL, 0, -1);
    AddLabel("Files of type:", RECT{12, 254, 100, 270});
    fType = AddControl("COMBOBOX", "", CBS_DROPDOWNLIST, RECT{100, 250, 340, 271}, kFileTypeId);
    for (const FileFilter& f : fOfn.filters) {
      SendMessage(fType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.text.c_str()));
    }
    int count = static_cast<int>(fOfn.filters.size());
    // nFilterIndex is 1-based and is clamped to the filters. 0 picks the first filter, and 5 with
    // three filters picks the third. With no filters fFilter stays -1, so files are not filtered.
    fFilter = count == 0 ? -1 : std::clamp(static_cast<int>(fOfn.nFilterIndex) - 1, 0, count - 1);
    SendMessage(fType, CB_SETCURSEL, static_cast<WPARAM>(fFilter), 0);
    AddControl("BUTTON", "OK", BS_DEFPUSHBUTTON, RECT{353, 219, 428, 242}, IDOK);
    AddControl("BUTTON", "Cancel", BS_PUSHBUTTON, RECT{353, 249, 428, 272}, IDCANCEL);
  }

  // Lists the current folder.
  void Fill() {
    dialogs::FolderEntries entries = dialogs::ListFolder(fFolder);
    fRows.clear();
    // The ".." row leads to the parent folder, so the root "/" gets none.
    if (fFolder != "/") {
      fRows.push_back(Row{kUpRow, true});
    }
    for (const std::string& name : entries.folders) {
      fRows.push_back(Row{name, true});
    }
    for (const std::string& name : entries.files) {
      // An fFilter of -1 shows every file. Folder rows are never filtered.
      if (fFilter < 0 || MatchesFileMasks(name, fOfn.filters[static_cast<std::size_t>(fFilter)].masks)) {
        fRows.push_back(Row{name, false});
      }
    }
    SendMessage(fList, LB_RESETCONTENT, 0, 0);
    for (const Row& row : fRows) {
      SendMessage(fList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.name.c_str()));
    }
    // Invalidating the whole window redraws the folder label and empties the preview for the new
    // listing.
    fHasPicture = false;
    InvalidateRect(Handle(), nullptr, true);
  }

  void EnterFolder(const std::string& folder) {
    fFolder = folder;
    Fill();
  }

  void SelectionChanged() {
    int index = static_cast<int>(SendMessage(fList, LB_GETCURSEL, 0, 0));
    if (index < 0 || index >= static_cast<int>(fRows.size())) {
      return;
    }
    const Row& row = fRows[static_cast<std::size_t>(index)];
    // Clicking a folder row leaves the name field and preview alone, so a typed name is not
    // overwritten.
    if (row.folder) {
      return;
    }
    SetWindowText(fName, row.name);
    SendMessage(fName, EM_SETSEL, 0, -1);
    if (fOfn.preview) {
      // The callback fills fPicture and returns whether it holds a picture. The repaint area is
      // the box plus 24 px below it for the size line.
      fHasPicture = fOfn.preview(JoinPath(fFolder, row.name), fPicture);
      RECT box = PreviewRect();
      box.bottom += 24;
      InvalidateRect(Handle(), &box, true);
    }
  }

  void ActivateRow(int index) {
    if (index < 0 || index >= static_cast<int>(fRows.size())) {
      return;
    }
    const Row& row = fRows[static_cast<std::size_t>(index)];
    // The up row goes to the parent folder and any other folder row is entered. A file row is
    // accepted just as if its name had been typed.
    if (row.name == kUpRow && row.folder) {
      EnterFolder(ParentFolder(fFolder));
    } else if (row.folder) {
      EnterFolder(JoinPath(fFolder, row.name));
    } else {
      AcceptTyped(row.name);
    }
  }

  void AcceptTyped(const std::string& text) {
    std::vector<std::string> names = SplitNames(text, Multiple());
    // A single name that is a folder opens that folder and clears the field instead of being
    // chosen.
    if (names.size() == 1) {
      std::string full = ResolvePath(fFolder, names[0]);
      if (IsFolder(full)) {
        SetWindowText(fName, "");
        EnterFolder(full);
        return;
      }
    }
    std::vector<std::string> chosen;
    for (const std::string& name : names) {
      std::string full = ResolvePath(fFolder, name);
      // The default extension is added only to a path that does not exist. An existing file
      // "notes" without an extension is therefore taken as it is.
      if (!IsFolder(full) && !PathExists(full)) {
        full = WithDefaultExt(full, fOfn.defExt);
      }
      // Every name must pass. The first failure keeps the dialog open with focus in the name field
      // and nothing stored, so a multiple choice is all or nothing.
      if (!Acceptable(full)) {
        SetFocus(fName);
        return;
      }
      chosen.push_back(full);
    }
    // Multiple-mode text such as "" gives no names, and the dialog stays open.
    if (chosen.empty()) {
      return;
    }
    fChosen = std::move(chosen);
    Close(true);
  }

  // The checks of the flags, with their messages.
  bool Acceptable(const std::string& path) {
    // Folders are refused without a message. Other refusals show a box titled with the dialog
    // caption, with "\r" breaking its lines.
    std::string caption = GetWindowText(Handle());
    if (IsFolder(path)) {
      return false;
    }
    // Either existence flag requires the parent folder to exist. The file itself must exist only
    // when opening with OFN_FILEMUSTEXIST.
    if ((fOfn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && !IsFolder(ParentFolder(path))) {
      MessageBox(Handle(), path + "\rThe folder does not exist.\rCheck the path and try again.", caption,
                 MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    if (!fSave && (fOfn.Flags & OFN_FILEMUSTEXIST) != 0 && !PathExists(path)) {
      MessageBox(Handle(), path + "\rFile not found.\rCheck the file name and try again.", caption,
                 MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    // Saving over an existing file asks first, with the second button as default, and the file is
    // accepted only on IDYES.
    if (fSave && (fOfn.Flags & OFN_OVERWRITEPROMPT) != 0 && PathExists(path)) {
      return MessageBox(Handle(), path + " already exists.\rDo you want to replace it?", caption,
                        MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
    }
    return true;
  }

  // fOfn refers to the caller's struct, which must outlive the dialog. fRows has one entry per
  // list item in the same order, and fFilter indexes fOfn.filters or is -1.
  OPENFILENAME& fOfn;
  bool fSave;
  std::string fFolder;
  std::vector<Row> fRows;
  int fFilter = -1;
  HWND fList = nullptr;
  HWND fName = nullptr;
  HWND fType = nullptr;
  Bitmap fPicture;
  bool fHasPicture = false;
  // fChosen holds the full paths stored on acceptance; it is non-empty whenever Close(true) is
  // reached.
  std::vector<std::string> fChosen;
};

}  // namespace

// Returns whether the user accepted; the results are written into ofn.
bool GetOpenFileName(OPENFILENAME& ofn) {
  FileDialog dialog(ofn, false);
  return dialog.Execute();
}

bool GetSaveFileName(OPENFILENAME& ofn) {
  FileDialog dialog(ofn, true);
  return dialog.Execute();
}

}  // namespace plat
