/*
 * Reads and writes shortcuts as desktop entries and can re-base their file names into the user's
 * special folders. SetFileName and SetShellFolder keep fFileName as a path inside the chosen
 * folder with a ".desktop" extension, or flag fFolderMissing when that folder has no absolute
 * path. ReadLink and WriteLink check that flag, then go through LoadFromFile or SaveToFile, which
 * map the fields onto entry keys. The arguments are split into words for Exec and joined again by
 * the Windows quoting rules on reading. Every failure throws EPBShellLink with a text from
 * kMessages in the language held in the shared gLanguage.
 */
#include "components/extras/ShellLnk.h"

#include "framework/rtl/SysUtils.h"
#include "platform/core/Ascii.h"
#include "platform/sys/DesktopEntry.h"
#include "platform/sys/Process.h"
#include "platform/sys/ShellFolders.h"

namespace {

// The language of every instance's messages.
TLangType gLanguage = ltFrench;

// One row per language, five messages each; PBShellLinkMessage picks row 1 for ltEnglish and row 0
// for any other language, then the column number - 1.
const char* const kMessages[2][5] = {
    {"\"CoCreateInstance\" a \xC3\xA9"
     "chou\xC3\xA9.",
     "\"PersistFile QueryInterface\" a \xC3\xA9"
     "chou\xC3\xA9.",
     "Erreur en \xC3\xA9"
     "criture.",
     "Erreur en lecture.", "Lien non trouv\xC3\xA9."},
    {"\"CoCreateInstance\" failed.", "\"PersistFile QueryInterface\" failed.", "Write error.", "Read error.",
     "Link not found."},
};

// Message numbers are 1-based, so kWriteError selects column 2 of a row.
constexpr int kWriteError = 3;
constexpr int kReadError = 4;
constexpr int kLinkNotFound = 5;

constexpr const char* kExtension = ".desktop";
// The subfolder of the Send-To folder that sfSendToFtp uses; SetFileName creates it when it is
// missing.
constexpr const char* kSendToFtpFolder = "Skyloft";

// Registry value names of the special folders, in the order of TShellFolder.
const char* const kFolderNames[] = {"",       "Desktop", "Favorites", "Fonts",      "Personal", "Programs",
                                    "Recent", "SendTo",  "SendTo",    "Start Menu", "Startup",  "Templates"};

// Modifier bits of the high byte of the hot-key word; the low byte holds the key.
constexpr std::uint16_t kHotShift = 1;
constexpr std::uint16_t kHotControl = 2;
constexpr std::uint16_t kHotAlt = 4;

// One argument as the Windows rules read it back: quoted when empty or holding a blank or a quote,
// backslashes doubled before a quote and at the end of a quoted argument.
std::string QuoteWindowsArgument(const std::string& arg) {
  // An argument that is not empty and has no blank, tab or quote is returned unchanged; an empty
  // one becomes "" so that it survives a later split.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
    return arg;
  }
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote itself: a\"b becomes
    // "a\\\"b". Backslashes before any other character stay as they are.
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    out += c;
    backslashes = 0;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

// Quotes each argument from index `from` onwards and separates them with single blanks; from past
// the end gives "".
std::string JoinWindowsArguments(const std::vector<std::string>& args, std::size_t from) {
  std::string line;
  for (std::size_t i = from; i < args.size(); ++i) {
    if (!line.empty()) {
      line += ' ';
    }
    line += QuoteWindowsArgument(args[i]);
  }
  return line;
}

// ASCII case-insensitive, so "Foo.LNK" ends with ".lnk".
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && plat::SameAscii(s.substr(s.size() - suffix.size()), suffix);
}

// Whether the file lies in the Send-To folder or one of its subfolders.
bool InSendToFolder(const std::string& path) {
  std::string sendTo = plat::GetShellFolderPath("SendTo");
  // A missing or relative Send-To path means no file counts as inside it.
  if (sendTo.empty() || sendTo[0] != '/') {
    return false;
  }
  std::string folder = IncludeTrailingPathDelimiter(ExpandFileName(sendTo));
  // A prefix match on expanded paths; the trailing delimiter keeps a sibling such as "SendToOld"
  // from matching "SendTo".
  return ExpandFileName(path).rfind(folder, 0) == 0;
}

// The file name without directory and extension: "/a/b/Foo.desktop" gives "Foo".
std::string Stem(const std::string& path) {
  std::string name = ExtractFileName(path);
  return name.substr(0, name.size() - ExtractFileExt(name).size());
}

// Accepts only 1 to 6 decimal digits, so the value stays below 1,000,000 and cannot overflow;
// anything else, or a value above `limit`, gives `fallback` (for the hot key, "70000" exceeds
// 0xFFFF and gives 0).
int ParseNumber(const std::optional<std::string>& text, int fallback, int limit) {
  if (!text || text->empty() || text->size() > 6) {
    return fallback;
  }
  int value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') {
      return fallback;
    }
    value = value * 10 + (c - '0');
  }
  return value <= limit ? value : fallback;
}

}  // namespace

// `number` must be 1 to 5.
std::string PBShellLinkMessage(int number) {
  return kMessages[gLanguage == ltEnglish ? 1 : 0][number - 1];
}

TPBShellLink::TPBShellLink(TComponent* owner) : TComponent(owner) {
  // Every new instance sets the shared language back to French.
  SetLangType(ltFrench);
}

void TPBShellLink::Publish(Publisher<TPBShellLink>& p) {
  p.Property("FileName", &TPBShellLink::FileName, &TPBShellLink::SetFileName);
  p.Property("Description", &TPBShellLink::Description, &TPBShellLink::SetDescription);
  p.Property("Target", &TPBShellLink::Target, &TPBShellLink::SetTarget);
  p.Property("WorkingDir", &TPBShellLink::WorkingDir, &TPBShellLink::SetWorkingDir);
  p.Property("Arguments", &TPBShellLink::Arguments, &TPBShellLink::SetArguments);
  p.Property("ShellFolder", &TPBShellLink::ShellFolder, &TPBShellLink::SetShellFolder).Default(sfNone);
  p.Property("WindowState", &TPBShellLink::WindowState, &TPBShellLink::SetWindowState).Default(wsNormal);
  p.Property("HotKey", &TPBShellLink::HotKey, &TPBShellLink::SetHotKey).Default(0);
  p.Property("LangType", &TPBShellLink::LangType, &TPBShellLink::SetLangType).Default(ltFrench);
}

void TPBShellLink::Fail(int message) {
  throw EPBShellLink(PBShellLinkMessage(message));
}

// Stored in gLanguage as well, so the choice of the instance set last decides the messages of all
// instances.
void TPBShellLink::SetLangType(TLangType lang) {
  fLangType = lang;
  gLanguage = lang;
}

bool TPBShellLink::FolderPath(TShellFolder folder, std::string& path) const {
  // kFolderNames is indexed by the enum value, so sfNone asks for the folder named "" and sfSendTo
  // and sfSendToFtp share one entry.
  path = plat::GetShellFolderPath(kFolderNames[folder]);
  return !path.empty() && path[0] == '/';
}

void TPBShellLink::SetFileName(const std::string& value) {
  // Compared with the name already transformed, so setting the stored name again does nothing.
  if (value == fFileName) {
    return;
  }
  std::string v = value;
  fFolderMissing = false;
  if (fShellFolder != sfNone) {
    std::string folder;
    if (!FolderPath(fShellFolder, folder)) {
      // Without an absolute folder only the bare file name is kept, and reading and writing fail
      // until a folder is found.
      fFolderMissing = true;
      v = ExtractFileName(v);
    } else {
      if (fShellFolder == sfSendToFtp) {
        folder += std::string("/") + kSendToFtpFolder;
        // A failure is swallowed here; a folder that could not be made makes the later write fail.
        try {
          ForceDirectories(folder);
        } catch (const Exception&) {
          // A folder that cannot be made shows as a write error later.
        }
      }
      v = folder + "/" + ExtractFileName(v);
    }
  }
  // "Foo.LNK" becomes "Foo.desktop", "Foo.txt" becomes "Foo.txt.desktop", and "Foo.desktop" stays
  // as it is.
  if (EndsWithNoCase(v, ".lnk")) {
    v.replace(v.size() - 4, 4, kExtension);
  } else if (!plat::SameAscii(ExtractFileExt(v), kExtension)) {
    v += kExtension;
  }
  // A name made only of the extension, as "" gives after the steps above (also inside a folder,
  // "…/.desktop"), is stored as "".
  if (plat::SameAscii(ExtractFileName(v), kExtension)) {
    v.clear();
  }
  fFileName = v;
}

void TPBShellLink::SetShellFolder(TShellFolder folder) {
  if (folder == fShellFolder) {
    return;
  }
  fShellFolder = folder;
  // sfNone leaves the name where the previous folder put it.
  fFolderMissing = false;
  if (folder == sfNone) {
    return;
  }
  std::string path;
  if (!FolderPath(folder, path)) {
    fFolderMissing = true;
    // The extension and the Skyloft subfolder are not applied here; only SetFileName adds them.
    fFileName = ExtractFileName(fFileName);
    return;
  }
  fFileName = path + "/" + ExtractFileName(fFileName);
}

TWindowState TPBShellLink::WindowState() const {
  // Any other stored show command reads back as wsNormal.
  switch (fShowCommand) {
    case SW_SHOWMINNOACTIVE:
      return wsMinimized;
    case SW_SHOWMAXIMIZED:
      return wsMaximized;
    default:
      return wsNormal;
  }
}

void TPBShellLink::SetWindowState(TWindowState state) {
  fShowCommand = state == wsMinimized   ? SW_SHOWMINNOACTIVE
                 : state == wsMaximized ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
}

TShortCut TPBShellLink::HotKey() const {
  // Ctrl+Shift+A is stored as 0x0341: key 0x41 in the low byte, Shift 1 | Ctrl 2 = 3 in the high
  // byte.
  std::uint16_t mods = fHotKey >> 8;
  TShiftState shift;
  if (mods & kHotShift) {
    shift.Include(ssShift);
  }
  if (mods & kHotControl) {
    shift.Include(ssCtrl);
  }
  if (mods & kHotAlt) {
    shift.Include(ssAlt);
  }
  return ShortCut(fHotKey & 0xFF, shift);
}

void TPBShellLink::SetHotKey(TShortCut shortCut) {
  WORD key = 0;
  TShiftState shift;
  ShortCutToKey(shortCut, key, shift);
  std::uint16_t mods = 0;
  mods |= shift.Contains(ssShift) ? kHotShift : 0;
  mods |= shift.Contains(ssCtrl) ? kHotControl : 0;
  mods |= shift.Contains(ssAlt) ? kHotAlt : 0;
  // Only the key's low byte is kept, so key codes above 0xFF lose their high bits.
  fHotKey = static_cast<std::uint16_t>((key & 0xFF) | (mods << 8));
}

void TPBShellLink::SaveToFile(const std::string& path) {
  // Exec is the target followed by the arguments, split by the Windows command-line rules.
  std::vector<std::string> exec{fTarget};
  for (std::string& a : plat::SplitCommandLine(fArguments)) {
    exec.push_back(std::move(a));
  }
  plat::DesktopEntry entry;
  entry.Set("Type", "Application");
  entry.Set("Name", Stem(path));
  if (!fDescription.empty()) {
    entry.Set("Comment", fDescription);
  }
  // "%F" makes the launcher pass the chosen files to the target.
  entry.Set("Exec", plat::JoinExecLine(exec) + " %F");
  if (!fWorkingDir.empty()) {
    entry.Set("Path", fWorkingDir);
  }
  entry.Set("Icon", "application-x-executable");
  // Only entries inside the Send-To folder are marked as accepting any file and hidden from menus.
  if (InSendToFolder(path)) {
    entry.Set("MimeType", "application/octet-stream;");
    entry.Set("NoDisplay", "true");
  }
  entry.Set("X-ShellLink-ShowCommand", std::to_string(fShowCommand));
  entry.Set("X-ShellLink-HotKey", std::to_string(fHotKey));
  // An empty path fails as a write error; the entry is built before that check but never written.
  if (path.empty() || plat::WriteDesktopEntry(path, entry) != plat::DesktopEntryResult::Ok) {
    Fail(kWriteError);
  }
}

void TPBShellLink::LoadFromFile(const std::string& path) {
  plat::DesktopEntry entry;
  // An empty path or an unreadable entry throws before any field changes.
  if (path.empty() || plat::ReadDesktopEntry(path, entry) != plat::DesktopEntryResult::Ok) {
    Fail(kReadError);
  }
  fDescription = entry.Get("Comment").value_or("");
  // The first Exec word becomes the target and the rest are rejoined with Windows quoting, the
  // reverse of SaveToFile.
  std::vector<std::string> exec = plat::SplitExecLine(entry.Get("Exec").value_or(""));
  fTarget = exec.empty() ? std::string() : exec[0];
  fArguments = JoinWindowsArguments(exec, 1);
  fWorkingDir = entry.Get("Path").value_or("");
  // A missing or malformed value gives SW_SHOWNORMAL.
  fShowCommand = ParseNumber(entry.Get("X-ShellLink-ShowCommand"), SW_SHOWNORMAL, 0x7FFFFFFF);
  fHotKey = static_cast<std::uint16_t>(ParseNumber(entry.Get("X-ShellLink-HotKey"), 0, 0xFFFF));
}

void TPBShellLink::ReadLink() {
  // A file name without its special folder is a read error before the existence check.
  if (fFolderMissing) {
    Fail(kReadError);
  }
  if (!FileExists(fFileName)) {
    Fail(kLinkNotFound);
  }
  LoadFromFile(fFileName);
}

void TPBShellLink::WriteLink() {
  if (fFolderMissing) {
    Fail(kWriteError);
  }
  // Both branches write through SaveToFile, since CreateLinkFile calls it.
  if (FileExists(fFileName)) {
    SaveToFile(fFileName);
  } else {
    CreateLinkFile(fFileName);
  }
}
