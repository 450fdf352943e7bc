/*
 * Keeps a tree of settings keys, each holding named string, integer or binary values, as one text
 * file per root key, in the form shown under "Text form". Every public call loads that root's file
 * anew into a tree of Key and Value and runs one operation on the key at the given path through
 * WithKey. A change first takes an exclusive lock on a separate ".lock" file, and the whole tree
 * is written back through a temporary file only when the operation marks it modified. For
 * HKEY_CURRENT_USER the shell folder values are added after loading as built-in defaults: they
 * read like stored values but stay out of the file until written.
 */
#include "platform/sys/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/Ascii.h"
#include "platform/sys/FileHandle.h"
#include "platform/sys/Profile.h"
#include "platform/sys/ShellFolders.h"

namespace plat {

namespace {

// Most path components SplitPath accepts; deeper paths are refused as bad names.
constexpr std::size_t kMaxKeyDepth = 512;

// --- The in-memory form of one root key's file -------------------------------------------------------

struct Value {
  // Empty for the key's default value, which the text form writes as "@".
  std::string name;
  // Only the member that matches the type is meaningful; WriteValue clears the other one.
  SettingsValue value;
  bool builtIn = false;  // a default that is never written to the file
};

// Subkeys are owned through unique_ptr, so erasing one from subkeys frees its whole subtree. New
// children are appended, so file order is kept.
struct Key {
  std::string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Key>> subkeys;
};

// The empty name passes, since it is the default value's name. Bytes of 0x80 and above pass as
// well; only control bytes below 0x20 and names over kMaxSettingsNameLength fail.
bool ValidName(const std::string& name) {
  if (name.size() > kMaxSettingsNameLength) {
    return false;
  }
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) {
      return false;
    }
  }
  return true;
}

// Splits "A\B\\C\" into A, B, C. False for names beyond the limits.
bool SplitPath(const std::string& path, std::vector<std::string>& parts) {
  // Empty pieces between backslashes are skipped, so an empty path gives no parts and names the
  // root itself.
  parts.clear();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t sep = path.find('\\', start);
    std::size_t end = sep == std::string::npos ? path.size() : sep;
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
      // Checked after each push, so a path with 513 non-empty parts fails as soon as its 513th
      // part is added.
      if (!ValidName(parts.back()) || parts.size() > kMaxKeyDepth) {
        return false;
      }
    }
    if (sep == std::string::npos) {
      break;
    }
    start = sep + 1;
  }
  return true;
}

// The first match by SameAscii wins; Descend never adds a second child that SameAscii matches.
Key* FindChild(Key& key, const std::string& name) {
  for (auto& sub : key.subkeys) {
    if (SameAscii(sub->name, name)) {
      return sub.get();
    }
  }
  return nullptr;
}

// With create, each missing component is appended as a new empty child, so "A\B" on an empty tree
// makes A and then B under it. Without create, the first missing component gives nullptr.
Key* Descend(Key& root, const std::vector<std::string>& parts, bool create) {
  Key* key = &root;
  for (const auto& part : parts) {
    Key* child = FindChild(*key, part);
    if (!child) {
      if (!create) {
        return nullptr;
      }
      key->subkeys.push_back(std::make_unique<Key>());
      child = key->subkeys.back().get();
      child->name = part;
    }
    key = child;
  }
  return key;
}

// Returns a pointer into key.values, which stays valid only until that vector is next resized.
Value* FindValue(Key& key, const std::string& name) {
  for (auto& v : key.values) {
    if (SameAscii(v.name, name)) {
      return &v;
    }
  }
  return nullptr;
}

// --- Text form -----------------------------------------------------------------------------------------
//
//   [Software\Example]
//   @="the default value"
//   "Text"="a \"quoted\" word\n"
//   "Count"=dword:0000002a
//   "Data"=hex:01,ff

const char kHex[] = "0123456789abcdef";

// Produces the escapes Unquote reads back. Other control bytes and 0x7F become two-digit \x
// escapes, so byte 0x01 becomes \x01; bytes of 0x80 and above are copied as they are.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

using plat::HexDigitValue;

// Reads a quoted text at line[pos]; leaves pos after the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::string& out) {
  out.clear();
  // pos must sit on the opening quote; the name of a value line and a string value both start
  // there.
  if (pos >= line.size() || line[pos] != '"') {
    return false;
  }
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash that ends the line leaves the text unterminated.
    if (++pos >= line.size()) {
      return false;
    }
    switch (line[pos]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Two hex digits are needed, plus at least one more character for the closing quote, which
        // must follow anyway.
        if (pos + 2 >= line.size())
          return false;
        int hi = HexDigitValue(line[pos + 1]);
        int lo = HexDigitValue(line[pos + 2]);
        if (hi < 0 || lo < 0)
          return false;
        out += static_cast<char>(hi * 16 + lo);
        // Together with the loop's ++pos, this steps past both hex digits.
        pos += 2;
        break;
      }
      default:
        return false;
    }
  }
  // Reaching the line's end without a closing quote is a failure.
  return false;
}

std::string FormatValue(const Value& v) {
  // An empty name is written as a bare @; other names are written quoted.
  std::string line = v.name.empty() ? "@" : Quote(v.name);
  line += '=';
  switch (v.value.type) {
    case SettingsType::Integer: {
      char buffer[16];
      // Always eight lowercase hex digits of the 32-bit pattern, so 42 becomes dword:0000002a and
      // -1 becomes dword:ffffffff. That is exactly the form ParseInteger accepts.
      std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<std::uint32_t>(v.value.integer));
      line += buffer;
      break;
    }
    case SettingsType::Binary:
      line += "hex:";
      for (std::size_t i = 0; i < v.value.data.size(); ++i) {
        auto u = static_cast<unsigned char>(v.value.data[i]);
        // Bytes are separated by commas, so the bytes 0x01 and 0xFF give hex:01,ff and empty data
        // gives just hex:.
        if (i)
          line += ',';
        line += kHex[u >> 4];
        line += kHex[u & 15];
      }
      break;
    default:
      line += Quote(v.value.data);
  }
  return line;
}

bool ParseInteger(const std::string& text, std::int32_t& out) {
  // Exactly eight digits are required, matching FormatValue's output; shorter forms such as
  // dword:2a are refused.
  if (text.size() != 8) {
    return false;
  }
  std::uint32_t n = 0;
  for (char c : text) {
    int d = HexDigitValue(c);
    if (d < 0)
      return false;
    n = n * 16 + static_cast<std::uint32_t>(d);
  }
  // The bits are taken unchanged, so ffffffff reads back as -1.
  out = static_cast<std::int32_t>(n);
  return true;
}

bool ParseBinary(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 3) {
    // Each pair must be followed by a comma or by the end. For "01,ff", i=0 sees ',' at 2 and i=3
    // reaches the end at 5. For "01,", i=3 has only 0 characters left, which is fewer than 2, so
    // it fails.
    if (i + 2 > text.size() || (i + 2 < text.size() && text[i + 2] != ','))
      return false;
    int hi = HexDigitValue(text[i]);
    int lo = HexDigitValue(text[i + 1]);
    if (hi < 0 || lo < 0)
      return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

bool ParseValueLine(const std::string& line, Value& v) {
  std::size_t pos = 0;
  // Parse never passes an empty line, so line[0] is always readable here.
  if (line[0] == '@') {
    v.name.clear();
    pos = 1;
  } else if (!Unquote(line, pos, v.name) || !ValidName(v.name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') {
    return false;
  }
  std::string data = line.substr(pos + 1);
  // The prefix chooses the type. Anything else must be one quoted string that fills the rest of
  // the line, with nothing after its closing quote.
  if (data.rfind("dword:", 0) == 0) {
    v.value.type = SettingsType::Integer;
    return ParseInteger(data.substr(6), v.value.integer);
  }
  if (data.rfind("hex:", 0) == 0) {
    v.value.type = SettingsType::Binary;
    return ParseBinary(data.substr(4), v.value.data);
  }
  std::size_t q = 0;
  v.value.type = SettingsType::String;
  return Unquote(data, q, v.value.data) && q == data.size();
}

// Parses the file's text; lines that cannot be read are skipped, so one damaged line does not cost the
// rest of the store.
void Parse(const std::string& text, Key& root) {
  // The first value line opens into the root until a section header is seen.
  Key* current = &root;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Lines are split at LF, and a CR before it is dropped, so both LF and CR LF files read the
    // same.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#')
      continue;
    if (line[0] == '[') {
      std::size_t close = line.rfind(']');
      // The last "]" closes the header. "[]" gives an empty path and so the root, which is how
      // Write's root header reads back.
      bool ok = close != std::string::npos && close > 0 && SplitPath(line.substr(1, close - 1), parts);
      // After a bad header current is null, so the values that follow are dropped until the next
      // good header.
      current = ok ? Descend(root, parts, true) : nullptr;
      continue;
    }
    Value v;
    if (current && ParseValueLine(line, v)) {
      // For repeated value names within a key, the last one read wins.
      if (Value* old = FindValue(*current, v.name)) {
        *old = std::move(v);
      } else {
        current->values.push_back(std::move(v));
      }
    }
  }
}

// Each key is written as a header, its stored values and a blank line, then its subkeys
// recursively under backslash-joined paths. A key with no values is still written, so empty keys
// survive a save.
void Write(const Key& key, const std::string& path, std::string& out) {
  out += '[' + path + "]\n";
  for (const auto& v : key.values) {
    // Built-in defaults are left out, so they never reach the file until WriteValue clears
    // builtIn.
    if (!v.builtIn) {
      out += FormatValue(v) + '\n';
    }
  }
  out += '\n';
  for (const auto& sub : key.subkeys) {
    // Only the root has an empty path; its children's paths start without a leading backslash.
    Write(*sub, path.empty() ? sub->name : path + "\\" + sub->name, out);
  }
}

std::string Serialize(const Key& root, const std::string& rootName) {
  // Parse skips this line because it starts with ";".
  std::string out = "; settings of " + rootName + "\n\n";
  // A root with values needs its own "[]" section. Without values, only the subtrees are written,
  // with no header for the root.
  if (!root.values.empty()) {
    Write(root, "", out);
    return out;
  }
  for (const auto& sub : root.subkeys) {
    Write(*sub, sub->name, out);
  }
  return out;
}

// The shell folders read as their defaults until a value is written.
void AddShellFolderDefaults(Key& root) {
  std::vector<std::string> parts;
  // kShellFoldersKey is a fixed path, so the result of SplitPath is not checked.
  SplitPath(kShellFoldersKey, parts);
  Key* key = Descend(root, parts, true);
  for (const auto& name : ShellFolderNames()) {
    // A value read from the file takes precedence; only missing names get a default.
    if (!FindValue(*key, name)) {
      Value v;
      v.name = name;
      v.value.type = SettingsType::String;
      v.value.data = DefaultShellFolder(name);
      v.builtIn = true;
      key->values.push_back(std::move(v));
    }
  }
}

// --- Files ---------------------------------------------------------------------------------------------

SettingsResult ReadWhole(const std::string& file, std::string& text) {
  text.clear();
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file reads as an empty store, not as an error.
    return errno == ENOENT ? SettingsResult::Ok : SettingsResult::IoError;
  }
  struct stat st;
  // Non-regular files and files over kMaxSettingsFileSize are refused before anything is read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > kMaxSettingsFileSize) {
    close(fd);
    return SettingsResult::IoError;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    // The size is checked again while reading, so a file that grows after fstat still stops at the
    // limit.
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxSettingsFileSize) {
      close(fd);
      return SettingsResult::IoError;
    }
    if (n == 0)
      break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return SettingsResult::Ok;
}

bool MakeFolders(const std::string& folder) {
  // Starting at 1 skips the leading "/". For "/a/b", "/a" is made at pos 2 and "/a/b" at pos 4,
  // the end. Folders that already exist are accepted.
  for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos == folder.size() || folder[pos] == '/') {
      std::string part = folder.substr(0, pos);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
      }
    }
  }
  return true;
}

// Replaces the file through a temporary file in the same folder and a rename.
bool ReplaceFile(const std::string& file, const std::string& text) {
  // Returns true only when ReplaceFileContents returns 0. The file is written with mode 0600 and
  // synced.
  return plat::ReplaceFileContents(file, text, {.mode = 0600, .sync = true}) == 0;
}

// One root key's contents, loaded for one call.
class Loaded {
 public:
  Loaded(const std::string& file, HKEY root) : fFile(file), fRoot(root) {}

  // Returns early on IoError, leaving the tree empty. A missing file still gets the shell folder
  // defaults.
  SettingsResult Load() {
    std::string text;
    SettingsResult r = ReadWhole(fFile, text);
    if (r != SettingsResult::Ok) {
      return r;
    }
    Parse(text, fTree);
    if (fRoot == HKEY_CURRENT_USER) {
      AddShellFolderDefaults(fTree);
    }
    return SettingsResult::Ok;
  }

  SettingsResult Save() {
    // The tree is written whole, so lines that Parse skipped are lost.
    return ReplaceFile(fFile, Serialize(fTree, SettingsStore::RootName(fRoot))) ? SettingsResult::Ok
                                                                                : SettingsResult::IoError;
  }

  Key& Tree() { return fTree; }

 private:
  std::string fFile;
  HKEY fRoot;
  Key fTree;
};

// Holds the store's write lock for one change (a separate lock file, since the data file is replaced).
class WriteLock {
 public:
  // The folder is created here because a first write may find none.
  explicit WriteLock(const std::string& file) {
    std::string folder = file.substr(0, file.rfind('/'));
    if (!MakeFolders(folder)) {
      return;
    }
    // The lock sits beside the data file and is never replaced. The data file itself is swapped by
    // a rename, so a lock on its old inode would not exclude the next writer.
    fFd = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fFd >= 0) {
      // LOCK_EX blocks until other writers release the lock; only interruptions by signals are
      // retried.
      while (flock(fFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~WriteLock() {
    // Closing the descriptor releases the flock.
    if (fFd >= 0)
      close(fFd);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool Held() const { return fFd >= 0; }

 private:
  int fFd = -1;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------

SettingsStore::SettingsStore() : fFolder(DefaultFolder()) {}

// folder is used as given, without a trailing "/", since FileOf adds one.
SettingsStore::SettingsStore(std::string folder) : fFolder(std::move(folder)) {}

std::string SettingsStore::DefaultFolder() {
  // WindowsFolder() ends in "/", so this names a "registry" folder inside it.
  return WindowsFolder() + "registry";
}

std::string SettingsStore::RootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
      return "HKEY_USERS";
    case HKEY_PERFORMANCE_DATA:
      return "HKEY_PERFORMANCE_DATA";
    case HKEY_CURRENT_CONFIG:
      return "HKEY_CURRENT_CONFIG";
    case HKEY_DYN_DATA:
      return "HKEY_DYN_DATA";
    default:
      // An unknown root gives an empty name, which WithKey refuses as BadName.
      return {};
  }
}

std::string SettingsStore::FileOf(HKEY root) const {
  // For example, the folder followed by "/HKEY_CURRENT_USER.settings".
  return fFolder + "/" + RootName(root) + ".settings";
}

namespace {

// Runs `op` on the key at `path` of a freshly loaded root; `change` says whether to save afterwards.
template <typename Op>
SettingsResult WithKey(const std::string& file, HKEY root, const std::string& path, bool create, bool change,
                       Op op) {
  // Names and depth are checked before any file is touched or locked.
  if (SettingsStore::RootName(root).empty()) {
    return SettingsResult::BadName;
  }
  std::vector<std::string> parts;
  if (!SplitPath(path, parts)) {
    return SettingsResult::BadName;
  }
  std::unique_ptr<WriteLock> lock;
  // Only changes take the lock, and before loading, so no other writer can save between this load
  // and this save. Reads take no lock and see either the old file or the new one.
  if (change) {
    lock = std::make_unique<WriteLock>(file);
    if (!lock->Held())
      return SettingsResult::IoError;
  }
  Loaded loaded(file, root);
  SettingsResult r = loaded.Load();
  if (r != SettingsResult::Ok) {
    return r;
  }
  // Only the key at the path is created; the op still gets the whole tree and the parts, so it can
  // work on the parent.
  Key* key = Descend(loaded.Tree(), parts, create);
  if (!key) {
    return SettingsResult::NotFound;
  }
  bool modified = false;
  r = op(loaded.Tree(), *key, parts, modified);
  // The file is rewritten only when the op succeeds and sets modified, so a failed or empty change
  // leaves the file as it was.
  if (r == SettingsResult::Ok && change && modified) {
    r = loaded.Save();
  }
  return r;
}

// Returns Ok without changing anything, so the result only reports whether the key was found.
SettingsResult Nothing(Key&, Key&, const std::vector<std::string>&, bool&) {
  return SettingsResult::Ok;
}

}  // namespace

SettingsResult SettingsStore::OpenKey(HKEY root, const std::string& path, bool canCreate) {
  if (!canCreate) {
    return WithKey(FileOf(root), root, path, false, false, Nothing);
  }
  // Only write when the key was missing, so opening existing keys never touches the file.
  SettingsResult r = WithKey(FileOf(root), root, path, false, false, Nothing);
  // Any result other than NotFound, including bad names and IoError, is returned without trying to
  // create.
  if (r != SettingsResult::NotFound) {
    return r;
  }
  return WithKey(FileOf(root), root, path, true, true,
                 [](Key&, Key&, const std::vector<std::string>&, bool& modified) {
                   // Set even if another writer created the key after the first look, which leads
                   // to one more rewrite.
                   modified = true;
                   return SettingsResult::Ok;
                 });
}

bool SettingsStore::KeyExists(HKEY root, const std::string& path) const {
  return WithKey(FileOf(root), root, path, false, false, Nothing) == SettingsResult::Ok;
}

SettingsResult SettingsStore::DeleteKey(HKEY root, const std::string& path) {
  return WithKey(FileOf(root), root, path, false, true,
                 [](Key& tree, Key&, const std::vector<std::string>& parts, bool& modified) {
                   // An empty path names the root, which cannot be deleted.
                   if (parts.empty()) {
                     return SettingsResult::BadName;
                   }
                   std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
                   // WithKey has already found the key at the full path, so its parent exists
                   // here.
                   Key* parent = Descend(tree, parentParts, false);
                   // This removes every subkey matching the last part, together with everything
                   // below it.
                   std::erase_if(parent->subkeys,
                                 [&](const auto& sub) { return SameAscii(sub->name, parts.back()); });
                   modified = true;
                   return SettingsResult::Ok;
                 });
}

bool SettingsStore::ValueExists(HKEY root, const std::string& path, const std::string& name) const {
  SettingsValue ignored;
  return ReadValue(root, path, name, ignored) == SettingsResult::Ok;
}

SettingsResult SettingsStore::ReadValue(HKEY root, const std::string& path, const std::string& name,
                                        SettingsValue& out) const {
  return WithKey(FileOf(root), root, path, false, false,
                 [&](Key&, Key& key, const std::vector<std::string>&, bool&) {
                   // Built-in defaults are found like stored values, so shell folders read before
                   // any write.
                   Value* v = FindValue(key, name);
                   if (!v) {
                     return SettingsResult::NotFound;
                   }
                   out = v->value;
                   return SettingsResult::Ok;
                 });
}

SettingsResult SettingsStore::WriteValue(HKEY root, const std::string& path, const std::string& name,
                                         const SettingsValue& value) {
  // Other types, bad names and data longer than kMaxSettingsDataLength are refused before locking,
  // with BadName.
  bool typed = value.type == SettingsType::String || value.type == SettingsType::Integer ||
               value.type == SettingsType::Binary;
  if (!typed || !ValidName(name) || value.data.size() > kMaxSettingsDataLength) {
    return SettingsResult::BadName;
  }
  return WithKey(FileOf(root), root, path, false, true,
                 [&](Key&, Key& key, const std::vector<std::string>&, bool& modified) {
                   Value* v = FindValue(key, name);
                   if (!v) {
                     // Create is false in this WithKey call, so a missing key gives NotFound; only
                     // the value is added.
                     key.values.push_back(Value{name, {}, false});
                     v = &key.values.back();
                   }
                   v->value = value;
                   // The member the type does not use is cleared, so a stored value holds either
                   // data or integer.
                   if (value.type == SettingsType::Integer)
                     v->value.data.clear();
                   if (value.type != SettingsType::Integer)
                     v->value.integer = 0;
                   // Writing a built-in default turns it into a stored value that Write includes.
                   v->builtIn = false;
                   modified = true;
                   return SettingsResult::Ok;
                 });
}

SettingsResult SettingsStore::DeleteValue(HKEY root, const std::string& path, const std::string& name) {
  return WithKey(FileOf(root), root, path, false, true,
                 [&](Key&, Key& key, const std::vector<std::string>&, bool& modified) {
                   Value* v = FindValue(key, name);
                   // Built-in defaults cannot be deleted; they report NotFound.
                   if (!v || v->builtIn) {
                     return SettingsResult::NotFound;
                   }
                   // Compares addresses, so only the value FindValue found is removed.
                   std::erase_if(key.values, [&](const Value& x) { return &x == v; });
                   modified = true;
                   return SettingsResult::Ok;
                 });
}

SettingsResult SettingsStore::ReadString(HKEY root, const std::string& path, const std::string& name,
                                         std::string& out) const {
  SettingsValue v;
  SettingsResult r = ReadValue(root, path, name, v);
  // On any error or a wrong type, out is left unchanged.
  if (r == SettingsResult::Ok && v.type != SettingsType::String)
    return SettingsResult::WrongType;
  if (r == SettingsResult::Ok)
    out = v.data;
  return r;
}

SettingsResult SettingsStore::ReadInteger(HKEY root, const std::string& path, const std::string& name,
                                          std::int32_t& out) const {
  SettingsValue v;
  SettingsResult r = ReadValue(root, path, name, v);
  if (r == SettingsResult::Ok && v.type != SettingsType::Integer)
    return SettingsResult::WrongType;
  if (r == SettingsResult::Ok)
    out = v.integer;
  return r;
}

SettingsResult SettingsStore::ReadBinary(HKEY root, const std::string& path, const std::string& name,
                                         std::string& out) const {
  SettingsValue v;
  SettingsResult r = ReadValue(root, path, name, v);
  if (r == SettingsResult::Ok && v.type != SettingsType::Binary)
    return SettingsResult::WrongType;
  if (r == SettingsResult::Ok)
    out = v.data;
  return r;
}

SettingsResult SettingsStore::WriteString(HKEY root, const std::string& path, const std::string& name,
                                          const std::string& value) {
  return WriteValue(root, path, name, SettingsValue{SettingsType::String, value, 0});
}

SettingsResult SettingsStore::WriteInteger(HKEY root, const std::string& path, const std::string& name,
                                           std::int32_t value) {
  return WriteValue(root, path, name, SettingsValue{SettingsType::Integer, {}, value});
}

SettingsResult SettingsStore::WriteBinary(HKEY root, const std::string& path, const std::string& name,
                                          const std::string& bytes) {
  return WriteValue(root, path, name, SettingsValue{SettingsType::Binary, bytes, 0});
}

SettingsResult SettingsStore::SubKeyNames(HKEY root, const std::string& path,
                                          std::vector<std::string>& out) const {
  // out is cleared first, so it is empty on any failure.
  out.clear();
  return WithKey(FileOf(root), root, path, false, false,
                 [&](Key&, Key& key, const std::vector<std::string>&, bool&) {
                   // Names are given in tree order: file order, then keys created later.
                   for (const auto& sub : key.subkeys)
                     out.push_back(sub->name);
                   return SettingsResult::Ok;
                 });
}

SettingsResult SettingsStore::ValueNames(HKEY root, const std::string& path,
                                         std::vector<std::string>& out) const {
  out.clear();
  return WithKey(FileOf(root), root, path, false, false,
                 [&](Key&, Key& key, const std::vector<std::string>&, bool&) {
                   // The list includes built-in defaults, and the default value appears as the
                   // empty name.
                   for (const auto& v : key.values)
                     out.push_back(v.name);
                   return SettingsResult::Ok;
                 });
}

}  // namespace plat
