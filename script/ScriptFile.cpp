/*
 * Reads script files into string lists and expands their include lines. LoadScriptFile checks the
 * file, reads it whole under the size bound and decodes UTF-16. ExpandIncludes walks a stack of
 * Source entries: the top is the file being read, and each include line pushes the file it names
 * through OpenInclude, ResolveInclude and CheckCycle. Lines are collected in reading order, so an
 * included file's lines follow its include line.
 */
#include "script/ScriptFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/ShellFolders.h"
#include "script/ScriptArguments.h"

void LoadScriptFile(const std::string& fileName, TStrings& lines, ScriptEncoding* encoding) {
  // Only regular files: a pipe would block the open and a device could deliver bytes without end.
  struct stat info {};
  // A failing stat raises nothing here; opening the stream below reports a missing or unreadable
  // file.
  if (stat(fileName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". Not a regular file");
  }
  TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
  std::string bytes;
  char buffer[1 << 16];
  std::int64_t got = 0;
  while ((got = stream.Read(buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(got));
    // The bound is checked after each chunk, so at most one 64 KiB chunk is read past 64 MB;
    // shifting the bound right by 20 gives the 64 in the message.
    if (static_cast<std::int64_t>(bytes.size()) > kMaxScriptFileSize) {
      throw EReadError("Cannot read file \"" + fileName + "\". It is larger than " +
                       IntToStr(kMaxScriptFileSize >> 20) + " MB");
    }
  }
  const ScriptEncoding found = ScriptEncodingOf(bytes);
  if (found != ScriptEncoding::Bytes) {
    try {
      bytes = DecodeUtf16Script(bytes, found);
    } catch (const EScriptEncodingError& error) {
      throw EReadError("Cannot read file \"" + fileName + "\". " + error.Message());
    }
  }
  // *encoding is set only after a successful decode, so it stays untouched when anything is
  // raised.
  if (encoding != nullptr) {
    *encoding = found;
  }
  lines.SetText(bytes);
}

std::string ScriptsFolderFor(const std::string& programFolder) {
  if (access(programFolder.c_str(), W_OK) == 0) {
    return programFolder + "Scripts";
  }
  return plat::XdgDataHome() + "/vantorel/Scripts";
}

std::string HistoryFileName(const std::string& scriptPath) {
  return ChangeFileExt(scriptPath, ".History.txt");
}

namespace {

// A file whose lines are being read: the script itself or an included file.
struct Source {
  std::vector<std::string> lines;
  std::size_t next = 0;
  std::string path;  // canonical; empty for a script text without a file
};

std::string CanonicalPath(const std::string& fileName) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(fileName.c_str(), nullptr), &std::free);
  // realpath resolves links and dot parts, and its buffer is released with std::free; when it
  // fails, the absolute path from ExpandFileName is used instead.
  return resolved ? std::string(resolved.get()) : ExpandFileName(fileName);
}

bool IsIncludeLine(const std::string& trimmed) {
  // The first eight characters are compared in upper case and a blank must follow somewhere, so
  // "#include x" matches and a bare "#INCLUDE" does not.
  return UpperCase(trimmed.substr(0, 8)) == "#INCLUDE" && trimmed.find(' ') != std::string::npos;
}

// The file an include names, or empty when none is found.
std::string ResolveInclude(const std::string& name, const std::string& programFolder) {
  if (FileExists(name)) {
    return name;
  }
  // A name holding a folder is taken only as given; only a bare name is also looked for beside the
  // program and then in the scripts folder.
  if (name.find('/') != std::string::npos) {
    return {};
  }
  for (const std::string& candidate : {programFolder + name, ScriptsFolderFor(programFolder) + "/" + name}) {
    if (FileExists(candidate)) {
      return candidate;
    }
  }
  return {};
}

void CheckCycle(const std::vector<Source>& open, const std::string& canonical, const std::string& name) {
  // Cycles are found by canonical path against every file still open, so a file included twice one
  // after the other is allowed, but one reached again through its own includes is not.
  for (const Source& source : open) {
    if (source.path == canonical) {
      throw Exception("Included file " + name + " includes itself");
    }
  }
  // open holds the script itself plus each open include, and it is checked before the new file is
  // pushed.
  if (static_cast<int>(open.size()) > kMaxIncludeDepth) {
    throw Exception("Included files are nested more than " + IntToStr(kMaxIncludeDepth) + " deep");
  }
}

std::vector<std::string> LinesOf(const TStrings& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(list.Count()));
  for (int k = 0; k < list.Count(); ++k) {
    lines.push_back(list[k]);
  }
  return lines;
}

// Reads the included file onto the stack of open sources, or gives the line that reports it missing.
std::string OpenInclude(std::vector<Source>& open, const std::string& trimmed,
                        const std::string& programFolder, std::size_t lineCount) {
  const std::string name = UnquoteValue(trimmed.substr(trimmed.find(' ') + 1));
  const std::string found = ResolveInclude(name, programFolder);
  if (found.empty()) {
    return "Message \"File " + name + " not found!!\"";
  }
  const std::string canonical = CanonicalPath(found);
  CheckCycle(open, canonical, name);
  TStringList lines;
  LoadScriptFile(found, lines);
  SkipByteOrderMark(lines);
  // lineCount counts the lines gathered so far plus this include line, so the bound covers
  // everything read up to the end of the new file.
  if (lineCount + static_cast<std::size_t>(lines.Count()) > static_cast<std::size_t>(kMaxScriptLines)) {
    throw Exception("The script has more than " + IntToStr(kMaxScriptLines) + " lines");
  }
  open.push_back({LinesOf(lines), 0, canonical});
  return "; Included file " + ExtractFileName(found) + "...";
}

}  // namespace

void SkipByteOrderMark(TStrings& lines) {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (lines.Count() > 0 && lines[0].starts_with(kMark)) {
    lines.Put(0, lines[0].substr(kMark.size()));
  }
}

void ExpandIncludes(TStrings& script, const std::string& scriptPath, const std::string& programFolder) {
  // One pass that reads each included file's lines right after its include line, which is the same as
  // inserting them there and walking on over them.
  std::vector<Source> open;
  open.push_back({LinesOf(script), 0, scriptPath.empty() ? std::string() : CanonicalPath(scriptPath)});
  std::vector<std::string> result;
  bool changed = false;
  while (!open.empty()) {
    // This reference is used only before OpenInclude, which may push onto open and so move its
    // entries.
    Source& source = open.back();
    if (source.next >= source.lines.size()) {
      open.pop_back();
      continue;
    }
    std::string line = std::move(source.lines[source.next++]);
    const std::string trimmed = Trim(line);
    if (IsIncludeLine(trimmed)) {
      line = OpenInclude(open, trimmed, programFolder, result.size() + 1);
      changed = true;
    }
    result.push_back(std::move(line));
  }
  // A script without include lines is left as it was, not rebuilt.
  if (changed) {
    script.BeginUpdate();
    script.Clear();
    for (std::string& line : result) {
      script.Add(line);
    }
    script.EndUpdate();
  }
}
