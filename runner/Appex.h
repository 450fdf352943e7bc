// The exception logger: the handler that takes the place of the application's default handling of
// exceptions that escape event handlers. It appends a record of each exception to a log file and can
// show the exception to the user.
//
// A record is: "User: " + the user name (only when one is set), the date and time, the message, an empty
// line; lines end with CR LF. A log file that cannot be opened or written is passed over: the handler
// never fails itself.
#pragma once

#include <exception>
#include <string>

#include "framework/classes/Component.h"
#include "framework/classes/Properties.h"

class RunnerDesktop;

class TAppException : public TComponent {
  OSTWICK_CLASS(TAppException, TComponent)

 public:
  // Shows exceptions through the desktop's message box; without one they go to standard error, as the
  // headless message box writes them.
  explicit TAppException(TComponent* owner, RunnerDesktop* desktop = nullptr);
  static void Publish(Publisher<TAppException>& p);
  // The desktop that shows exceptions (a component read from a form gets it from its form).
  void SetDesktop(RunnerDesktop* desktop) { fDesktop = desktop; }

  // Path of the log file; empty (or blanks): no file.
  const std::string& ErrorLog() const { return fErrorLog; }
  void SetErrorLog(const std::string& errorLog);
  // Written in front of each record when not empty.
  const std::string& UserName() const { return fUserName; }
  void SetUserName(const std::string& userName);
  // Also show the exception (true unless set otherwise).
  bool ShowExcep() const { return fShowExcep; }
  void SetShowExcep(bool showExcep);

  // Records and shows one exception; the message of an Exception is its Message(), of another
  // exception its what().
  void ExceptionHandler(TObject* sender, const std::exception& error);

 private:
  void AppendRecord(const std::string& message) const;
  void Show(const std::string& message) const;

  RunnerDesktop* fDesktop;
  std::string fErrorLog;
  std::string fUserName;
  bool fShowExcep = true;
};
