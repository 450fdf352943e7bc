// An X server of the test's own for tests of the SDL backend: Xvfb on a display number it picks itself,
// optionally with a window manager that is awaited until it manages the screen. DISPLAY points at the
// server while the session lives; the server and the manager end with it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/TempDir.h"

namespace testsupport {

class XSession {
 public:
  // `windowManager` is a program started with the server's DISPLAY ("openbox", "icewm"); empty for a bare
  // server. Error() says what failed when the server or the manager could not start.
  explicit XSession(const std::string& windowManager = "");
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Ok() const { return fError.empty(); }
  const std::string& Error() const { return fError; }
  // ":N".
  const std::string& Name() const { return fName; }
  // Ends the X server now, as a user's logout or a crash of the server would: every client loses its
  // connection (the window manager included, which ends with it).
  void EndServer();

 private:
  bool StartServer();
  bool StartManager(const std::string& program);

  TempHome fHome;  // the manager writes its settings and caches here
  std::string fName;
  std::string fError;
  pid_t fServer = -1;
  pid_t fManager = -1;
  std::unique_ptr<ScopedEnv> fDisplay;
};

}  // namespace testsupport
