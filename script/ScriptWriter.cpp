/*
 * Builds a script's bytes by scrambling each line's password field and ending every line with CR
 * LF. It can then turn them into UTF-16 and hands them to plat::ReplaceFileContents. The step that
 * function reports as failed chooses between EFCreateError and EWriteError.
 */
#include "script/ScriptWriter.h"

#include <cstring>

#include "framework/rtl/Exception.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/FileHandle.h"
#include "script/ProtectedFields.h"

namespace {

[[noreturn]] void CannotCreate(const std::string& fileName, int error) {
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
}

[[noreturn]] void CannotWrite(const std::string& fileName, int error) {
  throw EWriteError("Cannot write file \"" + fileName + "\". " + std::strerror(error));
}

}  // namespace

std::string ScriptFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  std::size_t size = 0;
  for (const std::string& line : lines) {
    size += line.size() + 2;
  }
  bytes.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The line is copied because ScrambleScriptLine rewrites it in place; the caller's lines stay
    // in the clear.
    std::string line = lines[i];
    try {
      ScrambleScriptLine(line);
    } catch (const EProtectedFieldError& e) {
      // The line number, counted from 1, is put before the original message.
      throw EProtectedFieldError("Line " + IntToStr(static_cast<std::int64_t>(i) + 1) + ": " + e.Message());
    }
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

void WriteScriptFile(const std::string& fileName, const std::vector<std::string>& lines,
                     ScriptEncoding encoding) {
  std::string bytes = ScriptFileBytes(lines);
  if (encoding != ScriptEncoding::Bytes) {
    // UTF-16 encoding runs after scrambling, so each byte of the framed field becomes one code
    // unit.
    bytes = EncodeUtf16Script(bytes, encoding);
  }
  // A new script is its owner's alone (ReplaceOptions' mode): it holds passwords, only scrambled.
  plat::ReplaceOptions options;
  options.keepExistingMode = true;
  options.sync = true;
  options.followLinks = true;
  options.keepOwner = true;
  options.refuseReadOnly = true;
  plat::ReplaceStep failed = plat::ReplaceStep::None;
  if (const int error = plat::ReplaceFileContents(fileName, bytes, options, &failed)) {
    if (failed == plat::ReplaceStep::Create) {
      CannotCreate(fileName, error);
    }
    CannotWrite(fileName, error);
  }
}
