// The common dialogs: a file to open or save (with a picture preview when asked), a folder from the
// folder browser, and where to print. Numbers, flags, records and callbacks keep the system's names and
// values, so that code written against them reads unchanged.
//
// Every dialog is a modal window of the layer owned by the given window; the owner and the program's other
// windows are disabled while it is shown. Its name or path field has the focus when it opens: a typed
// path and Enter answer it, Escape cancels. The dialogs never change the process's current folder.
//
// Without a display (dialogs that answer by themselves, see DialogsAreHeadless) each dialog writes its
// title to standard error and answers Cancel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/window/Window.h"

namespace plat {

// ---- Files to open or save ----

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;   // a Yes/No question before an existing file is named
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;      // there is no read-only box: nothing to hide
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;       // the current folder never changes anyway
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;  // several names, each in double quotes
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;     // a name in a missing folder is refused with a message
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;     // (open) a missing file is refused with a message
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;   // there is no network button: nothing to hide

// One entry of the file-type list: its text and its masks ("*.ftp;*.txt").
struct FileFilter {
  std::string text;
  std::string masks;
};

// "text|masks|text|masks..." as entries; a text without masks is left out.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// Whether the name matches one of the ";"-separated masks, without regard to case ("*.*" matches all).
bool MatchesFileMasks(const std::string& name, const std::string& masks);

struct OPENFILENAME {
  HWND hwndOwner = nullptr;
  std::vector<FileFilter> filters;  // none: every file is listed
  DWORD nFilterIndex = 1;           // the entry shown, from 1; set to the one in use when accepted
  // In: the name the name field shows first; with a folder part that exists, the folder to start in.
  // Out: the chosen path (the first one with several).
  std::string file;
  std::vector<std::string> files;  // out: every chosen path
  std::string initialDir;          // the folder to start in when `file` names none; else the current one
  std::string title;               // empty: "Open" or "Save As"
  std::string defExt;              // added, with a dot, to a typed name without extension
  DWORD Flags = 0;
  // With a preview: makes the picture of a file for the preview box; false when it has none.
  std::function<bool(const std::string& path, Bitmap& picture)> preview;
};

// The dialog's window class and the identifiers of its controls (for tests and subclassers).
inline constexpr const char* kFileDialogTitleOpen = "Open";
inline constexpr const char* kFileDialogTitleSave = "Save As";
constexpr int kFileListId = 0x460;
constexpr int kFileNameId = 0x480;
constexpr int kFileTypeId = 0x470;
constexpr int kPreviewId = 0x490;

// Open: lists the current folder's sub-folders, then its files matching the chosen type (folders first,
// each sorted, hidden names left out); Enter or a double click on a folder enters it, ".." goes up, a
// typed folder path goes there, a typed file path answers. True with the chosen path in `file`.
bool GetOpenFileName(OPENFILENAME& ofn);
// Save: the same, with the default extension and OFN_OVERWRITEPROMPT.
bool GetSaveFileName(OPENFILENAME& ofn);

// ---- The folder browser ----

// An item of the shell's name space: a folder (or the desktop, whose folder is the home folder).
struct ITEMIDLIST {
  std::string path;         // the file-system path; empty for an item without one
  std::string displayName;  // the folder's own name; "/" for the root
  int image = 0;            // kFolderImage, kHomeImage or kRootImage
  bool desktop = false;     // the desktop: the home folder (with its Desktop) and "/"
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
constexpr int kFolderImage = 0;
constexpr int kHomeImage = 1;
constexpr int kRootImage = 2;

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_DRIVES = 0x0011;   // "/"
constexpr int CSIDL_NETWORK = 0x0012;  // no such root here: E_FAIL

// A new item for a special folder, freed with ILFree; E_FAIL (and null) for the network.
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* item);
// A new item for an existing folder; null otherwise.
LPITEMIDLIST ILCreateFromPath(const std::string& path);
// The item's file-system path; false (and empty) when it has none.
bool SHGetPathFromIDList(LPCITEMIDLIST item, std::string& path);
void ILFree(LPITEMIDLIST item);

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_BROWSEFORCOMPUTER = 0x1000;
constexpr UINT BIF_BROWSEFORPRINTER = 0x2000;

// Callback messages (uMsg) and what lParam carries.
constexpr UINT BFFM_INITIALIZED = 1;     // the dialog is set up (lParam 0)
constexpr UINT BFFM_SELCHANGED = 2;      // the selection changed (lParam: its LPCITEMIDLIST)
constexpr UINT BFFM_VALIDATEFAILED = 3;  // BIF_VALIDATE: a typed path that is not an existing folder
                                         // (lParam: const char*, the path made absolute); answer 0 to
                                         // accept it (the result names it), else the dialog stays open
// Messages to the dialog.
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;      // lParam: non-zero enables OK, zero disables it
constexpr UINT BFFM_SETSELECTION = WM_USER + 102;  // wParam TRUE: lParam is a const char* path;
                                                   // FALSE: an LPCITEMIDLIST
// Identifiers of the dialog's controls: the list of folders and the path field; the buttons are IDOK and
// IDCANCEL, created in that order ("BUTTON" children, OK first).
constexpr int kFolderTreeId = 0x3741;
constexpr int kFolderPathId = 0x3744;

using BFFCALLBACK = std::function<int(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData)>;

struct BROWSEINFO {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;       // null: the desktop
  std::string* pszDisplayName = nullptr;  // out: the chosen folder's display name
  std::string lpszTitle;                  // the text above the list
  UINT ulFlags = 0;
  BFFCALLBACK lpfn;
  LPARAM lParam = 0;  // handed to the callback as lpData
  int iImage = 0;     // out: the chosen folder's image
};

inline constexpr const char* kBrowseForFolderCaption = "Browse for Folder";

// Shows the folder browser: the root's folders as an outline (the selected folder's ancestors, the
// selected folder and its sub-folders; hidden ones left out), the path field and OK and Cancel. A click or
// the arrow keys select, Enter or a double click in the list opens a folder, a typed path and Enter choose
// it. The callback hears BFFM_INITIALIZED once the window is set up (before it shows; the selection is
// the root's first folder) and BFFM_SELCHANGED after every change of selection; OK is enabled again at
// each change before the callback runs. A new item for the chosen folder (freed with ILFree), or null
// when cancelled.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO& bi);

// ---- Where to print ----

struct PrintDialogSpec {
  HWND owner = nullptr;
  std::string title = "Print";
  std::vector<std::string> destinations;  // the names shown, in order
  int selected = 0;                       // in and out
  int toFileIndex = -1;                   // the entry that writes a file: it takes a file name
  std::string outputFile;                 // in and out; empty: the destination's own choice
  int copies = 1;                         // in and out, 1 to kMaxCopies
};
constexpr int kMaxCopies = 9999;
constexpr int kPrinterListId = 0x473;
constexpr int kPrintFileId = 0x481;
constexpr int kCopiesId = 0x482;
constexpr int kCopiesUpDownId = 0x483;

// Shows the destinations (the one of `selected` chosen), a file name for the file entry (a Yes/No
// question before an existing file is named) and the number of copies with an up-down. True with the
// choice written back.
bool PrintDlg(PrintDialogSpec& spec);

}  // namespace plat
