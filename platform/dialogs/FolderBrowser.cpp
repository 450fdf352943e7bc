// The folder browser: the root's folders as an outline in an owner-drawn list, the path field, OK and
// Cancel; the caller's callback hears the set-up and every change of selection.
#include <algorithm>

#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/FolderView.h"

namespace plat {

using dialogs::BaseName;
using dialogs::IsFolder;
using dialogs::ParentFolder;
using dialogs::ResolvePath;

namespace {

// "/" contains every path. Any other folder contains itself and paths that start with the folder
// plus '/', so /home/ab is not inside /home/a.
bool Contains(const std::string& folder, const std::string& path) {
  return folder == "/" || path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

ITEMIDLIST ItemFor(const std::string& path) {
  ITEMIDLIST item;
  item.path = path;
  item.displayName = BaseName(path);
  // The tests run in order: root, then home folder, then plain folder. When home is "/", the root
  // image wins.
  item.image = path == "/" ? kRootImage : path == dialogs::HomeFolder() ? kHomeImage : kFolderImage;
  return item;
}

}  // namespace

// CSIDL_DESKTOP gives the home folder marked as desktop, and CSIDL_DRIVES gives "/". Other ids
// give E_FAIL and a null item. Items are allocated with new and released by ILFree.
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* item) {
  (void)owner;
  if (item == nullptr) {
    return E_INVALIDARG;
  }
  *item = nullptr;
  if (csidl == CSIDL_DESKTOP) {
    *item = new ITEMIDLIST(ItemFor(dialogs::HomeFolder()));
    (*item)->desktop = true;
    return S_OK;
  }
  if (csidl == CSIDL_DRIVES) {
    *item = new ITEMIDLIST(ItemFor("/"));
    return S_OK;
  }
  return E_FAIL;
}

LPITEMIDLIST ILCreateFromPath(const std::string& path) {
  // Only an existing folder gets an item. A relative path is made absolute against the working
  // folder.
  if (path.empty() || !IsFolder(path)) {
    return nullptr;
  }
  return new ITEMIDLIST(ItemFor(ResolvePath(dialogs::CurrentFolder(), path)));
}

bool SHGetPathFromIDList(LPCITEMIDLIST item, std::string& path) {
  // A null item gives an empty path and false.
  path = item != nullptr ? item->path : std::string();
  return !path.empty();
}

void ILFree(LPITEMIDLIST item) {
  delete item;
}

namespace {

constexpr int kRowHeight = 18;
constexpr int kIndent = 16;

// Runs the browser over the caller's BROWSEINFO, which must outlive it. It keeps the outline rows,
// the selected path and the result, and passes events to lpfn when one is set.
class FolderBrowser : public dialogs::DialogWindow {
 public:
  explicit FolderBrowser(BROWSEINFO& bi) : fBi(bi) {}

  LPITEMIDLIST Execute() {
    if (DialogsAreHeadless()) {
      dialogs::ReportHeadless(kBrowseForFolderCaption);
      return nullptr;
    }
    PlaceRoots();
    if (!Create(fBi.hwndOwner, kBrowseForFolderCaption, 320, 360)) {
      return nullptr;
    }
    Build();
    Show(fRoots.front());
    // fChanges is read before BFFM_INITIALIZED. If the callback moves the selection itself, for
    // example with BFFM_SETSELECTION, the default SELCHANGED for the first root is not sent.
    int changes = fChanges;
    Notify(BFFM_INITIALIZED, 0);
    // Handle() is checked again after the callback, and the modal loop runs only while the window
    // still has one.
    if (Handle() != nullptr && changes == fChanges) {
      SelectionChanged();
    }
    if (Handle() != nullptr) {
      Run(fPath);
    }
    if (!Accepted()) {
      return nullptr;
    }
    // The caller owns the returned item and frees it with ILFree. The display name is copied only
    // when pszDisplayName is set.
    auto* result = new ITEMIDLIST(ItemFor(fResult));
    if (fBi.pszDisplayName != nullptr) {
      *fBi.pszDisplayName = result->displayName;
    }
    fBi.iImage = result->image;
    return result;
  }

 protected:
  // OK, or Enter in the path field: the typed path (the selection when nothing is typed).
  void Accept() override {
    std::string text = GetWindowText(fPath);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    // Typed text is resolved relative to the selection, so "sub" with /home/u selected means
    // /home/u/sub. Blank text means the selection itself.
    std::string path = text.empty() ? fSelected : ResolvePath(fSelected, text);
    if (IsFolder(path) && WithinRoots(path)) {
      if (path != fSelected) {
        Show(path);
        SelectionChanged();
      }
      // SelectionChanged re-enables OK before the callback runs, and the callback may disable it
      // with BFFM_ENABLEOK. A disabled OK keeps the dialog open.
      if (Handle() != nullptr && IsWindowEnabled(fOk)) {
        Finish(path);
      }
      return;
    }
    // With BIF_VALIDATE, the callback decides what happens to a bad path. Returning 0 accepts the
    // path as typed; any other value keeps the dialog open with a beep.
    if ((fBi.ulFlags & BIF_VALIDATE) != 0 && fBi.lpfn &&
        fBi.lpfn(Handle(), BFFM_VALIDATEFAILED, reinterpret_cast<LPARAM>(path.c_str()), fBi.lParam) == 0) {
      Finish(path);
      return;
    }
    MessageBeep(0);
  }

  void Command(int id, WORD code, HWND control) override {
    (void)control;
    // A single click only selects, without rebuilding the outline. A double click rebuilds the
    // outline around the folder to show its sub-folders.
    int index = static_cast<int>(SendMessage(fList, LB_GETCURSEL, 0, 0));
    if (id != kFolderTreeId || index < 0 || index >= static_cast<int>(fNodes.size())) {
      return;
    }
    std::string path = fNodes[static_cast<std::size_t>(index)].path;
    if (code == LBN_SELCHANGE) {
      Select(path);
    } else if (code == LBN_DBLCLK) {
      Show(path);
    }
  }

  bool Key(HWND control, UINT vk) override {
    if (control == fList && vk == VK_RETURN) {
      // Enter in the list opens the selected folder in the outline instead of accepting it.
      Show(fSelected);
      return true;
    }
    return false;
  }

  bool Message(plat::Message& m) override {
    switch (m.msg) {
      case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
        if (item->CtlID == kFolderTreeId && item->itemID < fNodes.size()) {
          const Node& node = fNodes[item->itemID];
          dialogs::Glyph glyph = node.image == kRootImage   ? dialogs::Glyph::kRoot
                                 : node.image == kHomeImage ? dialogs::Glyph::kHome
                                                            : dialogs::Glyph::kFolder;
          dialogs::DrawListRow(*item, node.name, node.depth * kIndent, glyph);
        }
        m.result = 1;
        return true;
      }
      case BFFM_SETSELECTION: {
        std::string path;
        // A nonzero wParam means lParam is a path string; zero means lParam is an item list.
        // Relative paths resolve against the working folder. The result is 1 only for an existing
        // folder within the roots.
        if (m.wParam != 0) {
          const char* text = reinterpret_cast<const char*>(m.lParam);
          path = text != nullptr ? text : "";
        } else {
          SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(m.lParam), path);
        }
        path = path.empty() ? path : ResolvePath(dialogs::CurrentFolder(), path);
        bool ok = !path.empty() && IsFolder(path) && WithinRoots(path);
        if (ok) {
          Show(path);
          SelectionChanged();
        }
        m.result = ok ? 1 : 0;
        return true;
      }
      case BFFM_ENABLEOK:
        EnableWindow(fOk, m.lParam != 0);
        return true;
      default:
        return false;
    }
  }

 private:
  struct Node {
    std::string path;
    std::string name;
    int depth = 0;
    int image = kFolderImage;
  };

  void PlaceRoots() {
    // With no root, or the desktop item, the roots are the home folder then "/", or only "/" when
    // home is "/". A given root that is not a folder falls back to "/".
    if (fBi.pidlRoot == nullptr || fBi.pidlRoot->desktop) {
      std::string home = dialogs::HomeFolder();
      if (home != "/") {
        fRoots.push_back(home);
      }
      fRoots.push_back("/");
    } else {
      fRoots.push_back(IsFolder(fBi.pidlRoot->path) ? fBi.pidlRoot->path : "/");
    }
  }

  bool WithinRoots(const std::string& path) const {
    return std::any_of(fRoots.begin(), fRoots.end(), [&](const std::string& r) { return Contains(r, path); });
  }

  void Build() {
    AddLabel(fBi.lpszTitle, RECT{12, 10, 308, 42});
    fList = AddControl("LISTBOX", "", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | WS_VSCROLL,
                       RECT{12, 46, 308, 282}, kFolderTreeId, WS_EX_CLIENTEDGE);
    SendMessage(fList, LB_SETITEMHEIGHT, 0, kRowHeight);
    fPath = AddControl("EDIT", "", ES_AUTOHSCROLL, RECT{12, 290, 308, 311}, kFolderPathId, WS_EX_CLIENTEDGE);
    fOk = AddControl("BUTTON", "OK", BS_DEFPUSHBUTTON, RECT{152, 324, 227, 347}, IDOK);
    AddControl("BUTTON", "Cancel", BS_PUSHBUTTON, RECT{233, 324, 308, 347}, IDCANCEL);
  }

  // Opens `path` in the outline (its ancestors above it, its sub-folders below) and selects it.
  void Show(const std::string& path) {
    // The deepest root containing the path is the one opened: with roots /home/u and /, the path
    // /home/u/a goes under /home/u.
    const std::string* best = nullptr;
    for (const std::string& r : fRoots) {
      if (Contains(r, path) && (best == nullptr || r.size() > best->size())) {
        best = &r;
      }
    }
    fNodes.clear();
    int selected = 0;
    for (const std::string& r : fRoots) {
      fNodes.push_back(Node{r, BaseName(r), 0, ItemFor(r).image});
      if (&r != best) {
        continue;
      }
      std::vector<std::string> chain;
      // Example: root /home/u and path /home/u/a/b give the chain b, a. It is added reversed, as a
      // at depth 1 and b at depth 2; b is selected and its sub-folders follow at depth 3. When the
      // path is the root itself, the chain is empty: the root is selected and its children sit at
      // depth 1.
      for (std::string p = path; p != r; p = ParentFolder(p)) {
        chain.push_back(p);
      }
      int depth = 1;
      for (auto it = chain.rbegin(); it != chain.rend(); ++it, ++depth) {
        fNodes.push_back(Node{*it, BaseName(*it), depth, kFolderImage});
      }
      selected = static_cast<int>(fNodes.size()) - 1;
      for (const std::string& name : dialogs::ListFolder(path).folders) {
        fNodes.push_back(Node{dialogs::JoinPath(path, name), name, depth, kFolderImage});
      }
    }
    SendMessage(fList, LB_RESETCONTENT, 0, 0);
    for (const Node& node : fNodes) {
      SendMessage(fList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node.name.c_str()));
    }
    SendMessage(fList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // fSelected follows the row that is actually selected, which is row 0 when no root contains
    // the path.
    fSelected = fNodes[static_cast<std::size_t>(selected)].path;
    ShowPath();
  }

  // The path field shows the selection, all of it selected so that typing replaces it.
  void ShowPath() {
    SetWindowText(fPath, fSelected);
    SendMessage(fPath, EM_SETSEL, 0, -1);
  }

  // A selection made in the list.
  void Select(const std::string& path) {
    // Clicking the row that is already selected sends no notification.
    if (path == fSelected) {
      return;
    }
    fSelected = path;
    ShowPath();
    SelectionChanged();
  }

  void SelectionChanged() {
    // The counter lets Execute tell whether the init callback changed the selection. item lives on
    // the stack and is valid only during the callback.
    ++fChanges;
    EnableWindow(fOk, true);
    ITEMIDLIST item = ItemFor(fSelected);
    Notify(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&item));
  }

  void Notify(UINT msg, LPARAM lParam) {
    if (fBi.lpfn) {
      fBi.lpfn(Handle(), msg, lParam, fBi.lParam);
    }
  }

  void Finish(const std::string& path) {
    fResult = path;
    Close(true);
  }

  // fBi refers to the caller's struct. fRoots lists the top-level folders in order, and fNodes has
  // one entry per list row in the same order.
  BROWSEINFO& fBi;
  std::vector<std::string> fRoots;
  std::vector<Node> fNodes;
  std::string fSelected;
  std::string fResult;
  int fChanges = 0;
  HWND fList = nullptr;
  HWND fPath = nullptr;
  HWND fOk = nullptr;
};

}  // namespace

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO& bi) {
  FolderBrowser browser(bi);
  return browser.Execute();
}

}  // namespace plat
