/*
 * Maps names met in transfers to local paths and writes log lines for the ones it skips. A remote
 * name loses its folders, and a name that is not safe locally is logged and skipped.
 * WildcardTargets also skips a second remote file whose local target is already taken. The other
 * helpers test a local mask's folder, turn the active exception into text and strip line ends from
 * messages for the run log.
 */
#include "runner/TransferNames.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "framework/rtl/Exception.h"
#include "framework/rtl/SysUtils.h"

std::string MakeLocalPath(const std::string& currentDir, const std::string& name) {
  const std::string trimmed = Trim(name);
  // A name holding any "/" is kept as given, absolute or relative; a bare name goes into
  // currentDir.
  if (trimmed.find('/') != std::string::npos) {
    return trimmed;
  }
  return IncludeTrailingPathDelimiter(currentDir) + trimmed;
}

std::string LocalFolderOrCurrent(const std::string& currentDir, const std::string& folder) {
  return folder.empty() ? currentDir : folder;
}

std::string LocalTargetFor(RunLog& log, const std::string& currentDir, const std::string& folder,
                           const std::string& remoteName) {
  const std::string name = RemoteNameToFileName(remoteName);
  // An empty result tells the caller to skip this file; the reason is already logged.
  if (!IsSafeLocalName(name)) {
    log.AddLogLine("   ---> Skipped: " + remoteName + " (not a safe local name)");
    return "";
  }
  return IncludeTrailingPathDelimiter(LocalFolderOrCurrent(currentDir, folder)) + name;
}

WildcardTargets::WildcardTargets(RunLog& log, std::string currentDir, std::string folder)
    : fLog(log), fCurrentDir(std::move(currentDir)), fFolder(std::move(folder)) {}

std::string WildcardTargets::For(const std::string& remoteName) {
  std::string target = LocalTargetFor(fLog, fCurrentDir, fFolder, remoteName);
  // Remote "a/x.txt" and "b/x.txt" both map to folder/x.txt: the first takes it and the second is
  // skipped; empty targets are never recorded.
  if (!target.empty() && !fTaken.insert(target).second) {
    fLog.AddLogLine("   ---> Skipped: " + remoteName + " (its local file is taken by another listed file)");
    return "";
  }
  return target;
}

std::string RemoteNameToFileName(const std::string& remoteName) {
  const std::size_t last = remoteName.find_last_of("/\\");
  return last == std::string::npos ? remoteName : remoteName.substr(last + 1);
}

std::string RemoteNameToFolder(const std::string& remoteName) {
  const std::size_t last = remoteName.find_last_of("/\\");
  if (last == std::string::npos) {
    return "";
  }
  // "/x" gives "/", "a/b/c" gives "a/b", and a bare name gives "".
  return last == 0 ? remoteName.substr(0, 1) : remoteName.substr(0, last);
}

std::string FolderFailedLine(const std::string& folder) {
  return "   ---> Failed: " + folder + " (the folder cannot be entered)";
}

bool LocalMaskFolderReadable(RunLog& log, const std::string& mask) {
  const std::size_t slash = mask.rfind('/');
  // "." for a mask without a folder and "/" for one directly under the root; the directory is
  // opened and closed only to test that it can be read.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : mask.substr(0, slash);
  DIR* entries = ::opendir(folder.c_str());
  if (entries != nullptr) {
    ::closedir(entries);
    return true;
  }
  log.AddLogLine("   ---> Failed: " + folder + " (the folder cannot be opened: " + std::strerror(errno) +
                 ")");
  return false;
}

bool IsSafeLocalName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string CurrentExceptionMessage() {
  try {
    // Rethrows the exception being handled, so this must be called inside a catch block; with none
    // active, std::terminate is called.
    throw;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "Unknown error";
  }
}

std::string LogMessage(const std::string& message) {
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}
