/*
 * ExceptionHandler turns the exception into its message, appends a dated record to the log file
 * when a path is set, and then shows the message through the desktop or on standard error. Writing
 * the log goes through AppendToFile, whose result is ignored, so a log that fails never stops the
 * showing.
 */
#include "runner/Appex.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "framework/rtl/DateTime.h"
#include "framework/rtl/Exception.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/FileHandle.h"
#include "runner/RunnerDesktop.h"

namespace {

// An Exception is recognised by dynamic_cast, so classes derived from it also give their
// Message().
std::string MessageOf(const std::exception& error) {
  if (const auto* exception = dynamic_cast<const Exception*>(&error)) {
    return exception->Message();
  }
  return error.what();
}

// Appends the whole text with one system call where it can; false when the file cannot take it.
bool AppendToFile(const std::string& path, const std::string& text) {
  // The file is opened for appending and created when absent, so every record lands after whatever
  // the file already holds.
  plat::FileHandle file = plat::FileHandle::Open(path, O_WRONLY | O_APPEND | O_CREAT);
  if (!file.Valid()) {
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(file.Get(), text.data() + done, text.size() - done);
    // A write cut short by a signal is retried. An error or a zero-byte write ends the loop with
    // `done` short, which makes the result false.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The close result counts as well, so a failure reported only when closing also gives false.
  return file.Close() == 0 && done == text.size();
}

}  // namespace

TAppException::TAppException(TComponent* owner, RunnerDesktop* desktop)
    : TComponent(owner), fDesktop(desktop) {}

void TAppException::Publish(Publisher<TAppException>& p) {
  p.Property("ErrorLog", &TAppException::ErrorLog, &TAppException::SetErrorLog);
  p.Property("UserName", &TAppException::UserName, &TAppException::SetUserName);
  p.Property("ShowExcep", &TAppException::ShowExcep, &TAppException::SetShowExcep).Default(true);
}

void TAppException::SetErrorLog(const std::string& errorLog) {
  if (errorLog != fErrorLog) {
    fErrorLog = errorLog;
  }
}

void TAppException::SetUserName(const std::string& userName) {
  if (userName != fUserName) {
    fUserName = userName;
  }
}

void TAppException::SetShowExcep(bool showExcep) {
  if (showExcep != fShowExcep) {
    fShowExcep = showExcep;
  }
}

void TAppException::ExceptionHandler(TObject* /*sender*/, const std::exception& error) {
  std::string message = MessageOf(error);
  // A path of only blanks counts as none, but the untrimmed path is the one opened.
  if (!Trim(fErrorLog).empty()) {
    AppendRecord(message);
  }
  if (fShowExcep) {
    Show(message);
  }
}

void TAppException::AppendRecord(const std::string& message) const {
  // Inside the handler of last resort a log that cannot be written is passed over: nothing here raises.
  std::string record;
  if (!fUserName.empty()) {
    record += "User: " + fUserName + "\r\n";
  }
  // Example: with user "ann" the record is "User: ann", the date line, the message and an empty
  // line, each ending in CR LF.
  record += DateTimeToStr(Now()) + "\r\n" + message + "\r\n\r\n";
  AppendToFile(fErrorLog, record);
}

void TAppException::Show(const std::string& message) const {
  // A desktop, when set, takes the message instead of standard error.
  if (fDesktop) {
    fDesktop->ShowMessage(message);
    return;
  }
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}
