// The desktop's lists the programs read from the fuzz input instead of the machine: user-dirs.dirs, which
// names the desktop, documents and templates folders, and the MIME database's mime.types and globs2,
// which give the content types of attachments. Whatever they hold:
// - a folder user-dirs.dirs names is absolute, without a trailing "/", and holds no NUL, line end or other
//   control byte; a plain folder below $HOME written as xdg-user-dirs writes it reads back;
// - a content type is empty or a media type a Content-Type field can carry as it is, and an extension in
//   capitals has the type of the same extension in small letters.
//
// Input: user-dirs.dirs, a line "@@", mime.types, a line "@@", globs2.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "network/mail/MimeDatabase.h"
#include "platform/sys/ShellFolders.h"
#include "tests/support/TempDir.h"

namespace {

using fuzzsupport::Check;

std::vector<std::string> Parts(const std::string& input) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 2) {
    const std::size_t end = input.find("\n@@\n", start);
    if (end == std::string::npos) {
      break;
    }
    parts.push_back(input.substr(start, end - start));
    start = end + 4;
  }
  parts.push_back(input.substr(std::min(start, input.size())));
  parts.resize(3);
  return parts;
}

// The words of the text that could be extensions, in small letters.
std::vector<std::string> Extensions(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_') {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  words.resize(std::min<std::size_t>(words.size(), 20));
  return words;
}

struct Room {
  Room() {
    setenv("HOME", dir.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    setenv("XDG_DATA_DIRS", dir.File("none").c_str(), 1);
  }
  testsupport::TempDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Room room;
  const std::vector<std::string> parts = Parts(std::string(reinterpret_cast<const char*>(data), size));

  for (const char* variable : {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_TEMPLATES_DIR"}) {
    const std::string folder = plat::UserDirFromText(parts[0], variable);
    Check(folder.empty() || folder[0] == '/');
    Check(folder.size() <= 1 || folder.back() != '/');
    Check(std::none_of(folder.begin(), folder.end(),
                       [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7F; }));
  }
  for (const std::string& name : Extensions(parts[0])) {
    const std::string written = "XDG_DOCUMENTS_DIR=\"$HOME/" + name + "\"\n";
    Check(plat::UserDirFromText(parts[0] + "\n" + written, "XDG_DOCUMENTS_DIR") ==
          plat::HomeDir() + "/" + name);
  }

  UseMimeTypesFile(room.dir.Write("mime.types", parts[1]));
  room.dir.Write("data/mime/globs2", parts[2]);
  for (const std::string& ext : Extensions(parts[1] + " " + parts[2])) {
    const std::string type = ContentTypeOfFile("file." + ext);
    Check(type.empty() || ::IsMediaType(type));
    std::string upper = ext;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    Check(ContentTypeOfFile("FILE." + upper) == type);
  }
  return 0;
}
