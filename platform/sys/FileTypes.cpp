#include "platform/sys/FileTypes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/Ascii.h"
#include "platform/core/Clock.h"
#include "platform/sys/DesktopEntry.h"
#include "platform/sys/FileHandle.h"
#include "platform/sys/Process.h"
#include "platform/sys/ShellFolders.h"

namespace plat {

namespace {

constexpr const char* kDefaultGroup = "[Default Applications]";
constexpr const char* kRemovedGroup = "[Removed Associations]";
// The cache tools finish in well under a second; a hung one does not hold the editor longer than this.
constexpr int kToolWaitMs = 30000;
constexpr std::size_t kMaxMimeAppsSize = 1 << 20;

bool HasControl(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < ' ') {
      return true;
    }
  }
  return false;
}

bool Usable(const DesktopFileType& type) {
  const std::size_t slash = type.mimeType.find('/');
  return !type.id.empty() && type.id.find('/') == std::string::npos && !HasControl(type.id) &&
         slash != std::string::npos && slash > 0 && slash + 1 < type.mimeType.size() &&
         type.mimeType.find_first_of(" /;", slash + 1) == std::string::npos && !HasControl(type.mimeType) &&
         !type.glob.empty() && !HasControl(type.glob) && !type.program.empty() && !HasControl(type.program);
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool NeedsQuotes(const std::string& program) {
  return QuoteExecArgument(program).front() == '"';
}

// The program as the entry's Exec names it. Debian's xdg-open without a desktop environment takes the
// Exec line's first word as it stands, quotes and all, so a program whose path must be quoted (a blank
// in a folder's name) is named through a symbolic link in "$XDG_DATA_HOME/vantorel/bin" whose path needs
// none; the program still finds its own folder through the link. Where no such link can be made, the
// quoted path serves the desktops that read Exec lines in full.
std::string ExecProgram(const std::string& program) {
  if (!NeedsQuotes(program)) {
    return program;
  }
  const std::string folder = XdgDataHome() + "/vantorel/bin";
  const std::string link = folder + "/" + std::filesystem::path(program).filename().string();
  if (NeedsQuotes(link)) {
    return program;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string temp = link + ".new";
  unlink(temp.c_str());
  if (symlink(program.c_str(), temp.c_str()) != 0 || rename(temp.c_str(), link.c_str()) != 0) {
    unlink(temp.c_str());
    return program;
  }
  return link;
}

// Writes the file through a temporary file in its folder (made when missing) renamed over it; a file
// that exists keeps its permission bits, a new one gets 0644 less the umask.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (const int reason = plat::ReplaceFileContents(
          path, bytes, {.mode = plat::NewFileMode(0644), .keepExistingMode = true})) {
    if (error != nullptr) {
      *error = "Cannot write " + path + ": " + std::strerror(reason);
    }
    return false;
  }
  return true;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char buffer[8192];
  while (in && text.size() <= kMaxMimeAppsSize) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

// Runs a cache tool when it is installed and waits for it, blocking in poll() on the child's wake-up.
void RunToolIfInstalled(const std::string& name, const std::string& folder) {
  const std::string program = FindProgram(name);
  if (program.empty()) {
    return;
  }
  auto waker = std::make_shared<Waker>();
  auto child = ChildProcess::Start({program, folder}, "", waker);
  if (!child) {
    return;
  }
  for (int waited = 0; !child->Finished() && waited < kToolWaitMs; waited += 100) {
    pollfd p{waker->Fd(), POLLIN, 0};
    poll(&p, 1, 100);
    waker->Clear();
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string TrimmedLine(const std::string& line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && static_cast<unsigned char>(line[begin]) <= ' ') {
    ++begin;
  }
  while (end > begin && static_cast<unsigned char>(line[end - 1]) <= ' ') {
    --end;
  }
  return line.substr(begin, end - begin);
}

bool IsKeyLine(const std::string& line, const std::string& key) {
  const std::size_t eq = line.find('=');
  return eq != std::string::npos && SameAscii(TrimmedLine(line.substr(0, eq)), key);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

// The desktop IDs of a list value "a.desktop;b.desktop;".
std::vector<std::string> SplitIdList(const std::string& value) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string::npos) {
      end = value.size();
    }
    const std::string id = TrimmedLine(value.substr(start, end - start));
    if (!id.empty()) {
      ids.push_back(id);
    }
    start = end + 1;
  }
  return ids;
}

}  // namespace

std::string FormatMimePackage(const DesktopFileType& type) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      << "  <mime-type type=\"" << XmlEscape(type.mimeType) << "\">\n"
      << "    <sub-class-of type=\"text/plain\"/>\n"
      << "    <comment>" << XmlEscape(type.comment) << "</comment>\n"
      << "    <glob pattern=\"" << XmlEscape(type.glob) << "\"/>\n"
      << "  </mime-type>\n"
      << "</mime-info>\n";
  return out.str();
}

std::string FormatFileTypeEntry(const DesktopFileType& type) {
  DesktopEntry entry;
  entry.Set("Type", "Application");
  entry.Set("Name", type.comment.empty() ? type.id : type.comment);
  entry.Set("Exec", QuoteExecArgument(type.program) + " %f");
  entry.Set("MimeType", type.mimeType + ";");
  if (!type.icon.empty()) {
    entry.Set("Icon", type.icon);
  }
  entry.Set("NoDisplay", "true");
  entry.Set("Terminal", "false");
  return FormatDesktopEntry(entry);
}

namespace {

// Edits the lines of `key` in every group named `group` of a key file: `edit` gives each line its new text,
// or nothing to drop it. A reader takes the last of a key's lines (and merges groups of one name), so an
// edit of the first alone would not count where a later line of the key follows. When the groups hold no
// line of the key, `added` (when not empty) goes after the last line of the first such group, or into the
// group added at the end when there is none.
std::string EditKeyLines(const std::string& text, const std::string& group, const std::string& key,
                         const std::function<std::optional<std::string>(const std::string&)>& edit,
                         const std::string& added) {
  std::vector<std::string> result;
  bool inGroup = false;
  bool inFirstGroup = false;
  bool seenGroup = false;
  bool found = false;
  std::optional<std::size_t> insertAt;  // in `result`: after the first group's last line that is not blank
  for (const std::string& line : SplitLines(text)) {
    const std::string trimmed = TrimmedLine(line);
    if (trimmed.rfind('[', 0) == 0) {
      inGroup = trimmed == group;
      inFirstGroup = inGroup && !seenGroup;
      seenGroup = seenGroup || inGroup;
      result.push_back(line);
      if (inFirstGroup) {
        insertAt = result.size();
      }
      continue;
    }
    if (inGroup && IsKeyLine(line, key)) {
      found = true;
      if (std::optional<std::string> changed = edit(line)) {
        result.push_back(*changed);
      }
      continue;
    }
    result.push_back(line);
    if (inFirstGroup && !trimmed.empty()) {
      insertAt = result.size();
    }
  }
  if (found || added.empty()) {
    return JoinLines(result);
  }
  if (insertAt) {
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(*insertAt), added);
    return JoinLines(result);
  }
  if (!result.empty() && !TrimmedLine(result.back()).empty()) {
    result.emplace_back();
  }
  result.push_back(group);
  result.push_back(added);
  return JoinLines(result);
}

}  // namespace

std::string SetDefaultApplication(const std::string& mimeApps, const std::string& mimeType,
                                  const std::string& desktopFile) {
  const std::string entry = mimeType + "=" + desktopFile;
  return EditKeyLines(
      mimeApps, kDefaultGroup, mimeType,
      [&](const std::string&) { return std::optional<std::string>(entry); }, entry);
}

std::string SetRemovedAssociation(const std::string& mimeApps, const std::string& mimeType,
                                  const std::string& desktopId, bool removed) {
  return EditKeyLines(
      mimeApps, kRemovedGroup, mimeType,
      [&](const std::string& line) -> std::optional<std::string> {
        std::vector<std::string> ids = SplitIdList(line.substr(line.find('=') + 1));
        std::erase(ids, desktopId);
        if (removed) {
          ids.push_back(desktopId);
        }
        if (ids.empty()) {
          return std::nullopt;
        }
        std::string value;
        for (const std::string& id : ids) {
          value += id + ";";
        }
        return mimeType + "=" + value;
      },
      removed ? mimeType + "=" + desktopId + ";" : std::string());
}

std::string DesktopFileId(const std::string& entryPath) {
  const std::string applications = XdgDataHome() + "/applications/";
  if (entryPath.rfind(applications, 0) != 0 || entryPath.size() == applications.size()) {
    return {};
  }
  std::string id = entryPath.substr(applications.size());
  for (char& c : id) {
    if (c == '/') {
      c = '-';
    }
  }
  return id;
}

FileTypeResult ExcludeFromDefaults(const std::string& entryPath, const std::string& mimeType, bool exclude,
                                   std::string* error) {
  const std::string id = DesktopFileId(entryPath);
  if (id.empty()) {
    return FileTypeResult::Ok;
  }
  const std::string mimeApps = XdgConfigHome() + "/mimeapps.list";
  const std::string current = ReadSmallFile(mimeApps);
  if (current.size() > kMaxMimeAppsSize) {
    if (error != nullptr) {
      *error = "Cannot write " + mimeApps + ": the file is too large";
    }
    return FileTypeResult::IoError;
  }
  const std::string changed = SetRemovedAssociation(current, mimeType, id, exclude);
  if (changed != current && !WriteFileReplacing(mimeApps, changed, error)) {
    return FileTypeResult::IoError;
  }
  const std::string applications = XdgDataHome() + "/applications";
  RunToolIfInstalled("update-desktop-database", applications);
  // Programs that list applications (a file manager's "Open With") watch the applications folder itself,
  // not the folders below it where such entries are kept: a new time on it has them read it again. The
  // cache tool, where installed, does as much by replacing its cache; where it is not, this still does.
  utimensat(AT_FDCWD, applications.c_str(), nullptr, 0);
  return FileTypeResult::Ok;
}

FileTypeResult RegisterDesktopFileType(const DesktopFileType& type, std::string* error) {
  if (!Usable(type)) {
    if (error != nullptr) {
      *error = "The file type cannot be registered with the desktop";
    }
    return FileTypeResult::BadRecord;
  }
  const std::string data = XdgDataHome();
  const std::string mimeApps = XdgConfigHome() + "/mimeapps.list";
  const std::string desktopFile = type.id + ".desktop";
  DesktopFileType entry = type;
  entry.program = ExecProgram(type.program);
  if (!WriteFileReplacing(data + "/mime/packages/" + type.id + ".xml", FormatMimePackage(type), error) ||
      !WriteFileReplacing(data + "/applications/" + desktopFile, FormatFileTypeEntry(entry), error)) {
    return FileTypeResult::IoError;
  }
  const std::string current = ReadSmallFile(mimeApps);
  if (current.size() > kMaxMimeAppsSize) {
    if (error != nullptr) {
      *error = "Cannot write " + mimeApps + ": the file is too large";
    }
    return FileTypeResult::IoError;
  }
  if (!WriteFileReplacing(mimeApps, SetDefaultApplication(current, type.mimeType, desktopFile), error)) {
    return FileTypeResult::IoError;
  }
  RunToolIfInstalled("update-mime-database", data + "/mime");
  RunToolIfInstalled("update-desktop-database", data + "/applications");
  return FileTypeResult::Ok;
}

}  // namespace plat
