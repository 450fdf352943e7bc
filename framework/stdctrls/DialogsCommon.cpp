// The common dialog components over the platform's dialogs, and SelectDirectory.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/controls/Printers.h"
#include "framework/stdctrls/Dialogs.h"
#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/Dialogs.h"

// ---- TCommonDialog ----

void TCommonDialog::Publish(Publisher<TCommonDialog>& p) {
  p.Property("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext).Default(0);
}

// The owner chain is searched first, and only for a form that already has a window. Next come the
// active form and then the main form, neither of which is checked for an allocated handle. Returns
// nullptr when there is no form at all.
HWND TCommonDialog::OwnerWindow() const {
  for (TComponent* c = Owner(); c != nullptr; c = c->Owner()) {
    if (auto* form = dynamic_cast<TCustomForm*>(c); form != nullptr && form->HandleAllocated()) {
      return form->WindowHandle();
    }
  }
  if (TCustomForm* form = Screen->ActiveForm()) {
    return form->WindowHandle();
  }
  TCustomForm* main = Application->MainForm();
  return main != nullptr ? main->WindowHandle() : nullptr;
}

// ---- TOpenDialog ----

TOpenDialog::TOpenDialog(TComponent* owner)
    : TCommonDialog(owner),
      fFiles(std::make_unique<TStringList>()),
      fHistoryList(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::Publish(Publisher<TOpenDialog>& p) {
  p.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
  p.Property("FileEditStyle", &TOpenDialog::FileEditStyle, &TOpenDialog::SetFileEditStyle).Default(fsEdit);
  p.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
  p.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  p.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  p.Property("HistoryList", &TOpenDialog::HistoryList, &TOpenDialog::SetHistoryList);
  p.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
  p.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly});
  p.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

bool TOpenDialog::Execute() {
  return Run(false);
}

bool TOpenDialog::Preview(const std::string& path, plat::Bitmap& picture) {
  (void)path, (void)picture;
  return false;
}

// Copies the properties into a plat::OPENFILENAME, runs the open or save dialog, and writes the
// result back only when the user accepts. On Cancel, FileName, Files and FilterIndex keep their
// old values.
bool TOpenDialog::Run(bool save) {
  static const std::pair<TOpenOption, DWORD> kFlags[] = {
      {ofReadOnly, plat::OFN_READONLY},
      {ofOverwritePrompt, plat::OFN_OVERWRITEPROMPT},
      {ofHideReadOnly, plat::OFN_HIDEREADONLY},
      {ofNoChangeDir, plat::OFN_NOCHANGEDIR},
      {ofAllowMultiSelect, plat::OFN_ALLOWMULTISELECT},
      {ofPathMustExist, plat::OFN_PATHMUSTEXIST},
      {ofFileMustExist, plat::OFN_FILEMUSTEXIST},
      {ofNoNetworkButton, plat::OFN_NONETWORKBUTTON},
  };
  plat::OPENFILENAME ofn;
  ofn.hwndOwner = OwnerWindow();
  ofn.filters = plat::ParseFileFilter(fFilter);
  // A FilterIndex of 0 or below is sent as 1, so the first filter entry is chosen.
  ofn.nFilterIndex = static_cast<DWORD>(fFilterIndex < 1 ? 1 : fFilterIndex);
  ofn.file = fFileName;
  ofn.initialDir = fInitialDir;
  ofn.title = fTitle;
  ofn.defExt = fDefaultExt;
  // Only the options listed in kFlags are passed on. Others, such as ofCreatePrompt or
  // ofNoValidate, add no flag.
  for (auto [option, flag] : kFlags) {
    ofn.Flags |= fOptions.Contains(option) ? flag : 0;
  }
  // The preview callback is set only for subclasses that report HasPreview, so plain file dialogs
  // get no preview box. The lambda captures this, and its call is dispatched to the subclass's
  // Preview.
  if (HasPreview()) {
    ofn.preview = [this](const std::string& path, plat::Bitmap& picture) { return Preview(path, picture); };
  }
  bool ok = save ? plat::GetSaveFileName(ofn) : plat::GetOpenFileName(ofn);
  if (ok) {
    fFileName = ofn.file;
    // Files is rebuilt on every accepted run, so names from an earlier run do not remain.
    fFiles->Clear();
    for (const std::string& file : ofn.files) {
      fFiles->Add(file);
    }
    fFilterIndex = static_cast<int>(ofn.nFilterIndex);
  }
  return ok;
}

bool TSaveDialog::Execute() {
  return Run(true);
}

// ---- Pictures ----

std::string GraphicFilter(const ClassInfo& graphicClass) {
  struct Kind {
    const ClassInfo& cls;
    const char* text;
    const char* mask;
  };
  // Each kind counts only when its class is graphicClass or derives from it.
  const Kind kinds[] = {{TBitmap::StaticClass(), "Bitmaps", "*.bmp"},
                        {TIcon::StaticClass(), "Icons", "*.ico"}};
  std::string all;
  std::string each;
  for (const Kind& kind : kinds) {
    // Kinds are kept in array order. For TBitmap only the first matches, giving "All
    // (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp".
    if (!kind.cls.InheritsFrom(graphicClass)) {
      continue;
    }
    all += (all.empty() ? "" : ";") + std::string(kind.mask);
    each += std::string("|") + kind.text + " (" + kind.mask + ")|" + kind.mask;
  }
  // When no kind matches, the filter is empty rather than a lone "All ()" entry.
  return all.empty() ? std::string() : "All (" + all + ")|" + all + each;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TOpenDialog(owner) {
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

// Loads the file as a TPicture and draws it at its own size into a new bitmap filled first with
// the button-face colour. Any area the graphic leaves undrawn therefore shows that colour.
bool TOpenPictureDialog::Preview(const std::string& path, plat::Bitmap& picture) {
  try {
    TPicture loaded;
    loaded.LoadFromFile(path);
    // A picture of zero width or height gives no preview, and picture is left untouched.
    if (loaded.Width() <= 0 || loaded.Height() <= 0) {
      return false;
    }
    picture = plat::Bitmap(loaded.Width(), loaded.Height());
    plat::Canvas dc(picture);
    dc.FillRect(RECT{0, 0, loaded.Width(), loaded.Height()},
                plat::CreateSolidBrush(plat::GetSysColor(COLOR_BTNFACE)));
    loaded.Graphic()->Draw(dc, RECT{0, 0, loaded.Width(), loaded.Height()});
    return true;
  } catch (const Exception&) {
    return false;  // not a picture it can show: the box stays empty
  }
}

bool TSavePictureDialog::Execute() {
  return Run(true);
}

// ---- TPrintDialog ----

void TPrintDialog::Publish(Publisher<TPrintDialog>& p) {
  p.Property("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies).Default(0);
}

// Lists the printer's destinations, runs the platform print dialog, and writes the choice back to
// the printer only on OK.
bool TPrintDialog::Execute() {
  TPrinter* printer = Printer();
  TStrings* names = printer->Printers();
  plat::PrintDialogSpec spec;
  spec.owner = OwnerWindow();
  for (int i = 0; i < names->Count(); ++i) {
    spec.destinations.push_back(names->Strings(i));
    // toFileIndex is set only when a destination has exactly the name plat::kPrintToFileName.
    if (names->Strings(i) == plat::kPrintToFileName) {
      spec.toFileIndex = i;
    }
  }
  if (spec.destinations.empty()) {
    plat::MessageBox(spec.owner, "No printers are installed.", spec.title, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  spec.selected = printer->PrinterIndex();
  spec.outputFile = printer->OutputFile();
  // A Copies of 0 or below starts the dialog at the printer's own count.
  spec.copies = fCopies > 0 ? fCopies : printer->Copies();
  if (!plat::PrintDlg(spec)) {
    return false;
  }
  printer->SetPrinterIndex(spec.selected);
  // The output file is stored only when the print-to-file destination was chosen. Otherwise the
  // printer's OutputFile is left as it was.
  if (spec.selected == spec.toFileIndex) {
    printer->SetOutputFile(spec.outputFile);
  }
  printer->SetCopies(spec.copies);
  // Keeping the count here makes the next Execute start from it instead of from the printer.
  fCopies = spec.copies;
  return true;
}

// ---- SelectDirectory ----

namespace {

constexpr const char* kSelectDirectoryCaption = "Select Directory";

// Makes the folder and its missing parents; the reason when it cannot.
std::string CreateFolders(const std::string& path) {
  // Starting at 1 skips a leading '/'. Each prefix ending before a slash is made in turn, and then
  // the whole path. For "/a/b" that is mkdir("/a"), then mkdir("/a/b").
  std::string partial;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) {
      slash = path.size();
    }
    partial = path.substr(0, slash);
    // EEXIST is ignored, so parents that already exist are passed over.
    if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
      return std::strerror(errno);
    }
    start = slash + 1;
  }
  struct stat st {};
  // The final stat catches a path that exists but is not a folder, for example a file of that
  // name, and reports it with the ENOTDIR text.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? std::string() : std::strerror(ENOTDIR);
}

struct SelectState {
  // The dialog handle is filled in by the browse callback, so these message boxes are owned by the
  // browse dialog.
  TSelectDirOpts options;
  HWND dialog = nullptr;
};

// A typed path that is not a folder: 0 accepts it (and creates it when asked), 1 keeps the dialog open.
int TypedPathMissing(const SelectState& s, const std::string& path) {
  // Without sdAllowCreate the typed path is always refused.
  if (!s.options.Contains(sdAllowCreate)) {
    plat::MessageBox(s.dialog, "The folder \"" + path + "\" does not exist.", kSelectDirectoryCaption,
                     MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  // sdPrompt asks before anything is created, and any answer other than Yes keeps the dialog open.
  if (s.options.Contains(sdPrompt) &&
      plat::MessageBox(s.dialog, "The specified directory does not exist. Create it?", "Confirm",
                       plat::MB_YESNO | MB_ICONQUESTION) != plat::IDYES) {
    return 1;
  }
  // sdAllowCreate without sdPerformCreate accepts the path without creating it.
  if (s.options.Contains(sdPerformCreate)) {
    if (std::string error = CreateFolders(path); !error.empty()) {
      plat::MessageBox(s.dialog, "Unable to create directory " + path + ": " + error, kSelectDirectoryCaption,
                       MB_OK | MB_ICONHAND);
      return 1;
    }
  }
  return 0;
}

}  // namespace

bool SelectDirectory(std::string& directory, TSelectDirOpts options, int helpContext) {
  (void)helpContext;  // there are no help files
  // Without a display only the caption goes to standard error, and directory is left unchanged.
  if (plat::DialogsAreHeadless()) {
    std::fprintf(stderr, "%s\n", kSelectDirectoryCaption);
    std::fflush(stderr);
    return false;
  }
  SelectState state{options};
  // The callback reads start.c_str() when the dialog initializes, so this copy must outlive
  // SHBrowseForFolder.
  std::string start = directory;
  plat::LPITEMIDLIST root = nullptr;
  plat::SHGetSpecialFolderLocation(nullptr, plat::CSIDL_DRIVES, &root);
  plat::BROWSEINFO bi;
  // The owner is the active form only, with no fallback to the main form, unlike ActiveOwner and
  // OwnerWindow.
  bi.hwndOwner = Screen->ActiveForm() != nullptr ? Screen->ActiveForm()->WindowHandle() : nullptr;
  bi.pidlRoot = root;
  bi.lpszTitle = kSelectDirectoryCaption;
  bi.ulFlags = plat::BIF_RETURNONLYFSDIRS | plat::BIF_EDITBOX | plat::BIF_VALIDATE;
  std::string typed;
  bi.lpfn = [&](HWND hwnd, UINT msg, LPARAM lParam, LPARAM) -> int {
    state.dialog = hwnd;
    if (msg == plat::BFFM_INITIALIZED) {
      // A wParam of 1 tells BFFM_SETSELECTION that lParam is a path string rather than an item
      // list.
      plat::SendMessage(hwnd, plat::BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(start.c_str()));
    } else if (msg == plat::BFFM_VALIDATEFAILED) {
      // The value returned here decides the outcome: 1 keeps the dialog open and 0 accepts the
      // typed path.
      return TypedPathMissing(state, reinterpret_cast<const char*>(lParam));
    }
    return 0;
  };
  plat::LPITEMIDLIST chosen = plat::SHBrowseForFolder(bi);
  // root is freed whether or not a folder was chosen.
  plat::ILFree(root);
  if (chosen == nullptr) {
    return false;
  }
  // directory is written only when a folder was chosen. Cancel leaves it as it was.
  directory = chosen->path;
  plat::ILFree(chosen);
  return true;
}

// ---- Registration ----

void RegisterDialogs() {
  RegisterClass<TOpenDialog>();
  RegisterClass<TSaveDialog>();
  RegisterClass<TOpenPictureDialog>();
  RegisterClass<TSavePictureDialog>();
  RegisterClass<TPrintDialog>();
}
