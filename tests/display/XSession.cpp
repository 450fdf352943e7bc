#include "tests/display/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

// Generous bounds for a loaded machine; both waits end as soon as the server or the manager is ready.
constexpr int kServerStartMs = 30000;
constexpr int kManagerStartMs = 60000;

pid_t Spawn(std::vector<std::string> argv, posix_spawn_file_actions_t* actions) {
  std::vector<char*> args;
  for (std::string& a : argv) {
    args.push_back(a.data());
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) {
    return -1;
  }
  return pid;
}

void End(pid_t& pid) {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
  }
}

bool ManagerAnnounced(Display* display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &items, &after, &data) == Success &&
               type == XA_WINDOW && items == 1;
  if (data) {
    XFree(data);
  }
  return found;
}

}  // namespace

XSession::XSession(const std::string& windowManager) {
  if (!StartServer()) {
    return;
  }
  fDisplay = std::make_unique<ScopedEnv>("DISPLAY", fName);
  if (!windowManager.empty()) {
    StartManager(windowManager);
  }
}

XSession::~XSession() {
  EndServer();
  fDisplay.reset();
}

void XSession::EndServer() {
  End(fServer);
  // The manager goes with its display. It is not asked to end: a manager that talks to the server from its
  // signal handler (fluxbox) can stop for ever inside it when the signal comes while it waits for events.
  if (fManager > 0) {
    ::kill(fManager, SIGKILL);
    ::waitpid(fManager, nullptr, 0);
    fManager = -1;
  }
}

bool XSession::StartServer() {
  int fds[2];
  if (::pipe(fds) != 0) {
    fError = "no pipe for Xvfb";
    return false;
  }
  // Xvfb writes its display number to the pipe once it accepts connections; only that end goes to it.
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  fServer =
      Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
            nullptr);
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (fServer > 0 && ::poll(&p, 1, kServerStartMs) > 0) {
    char buffer[16];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    number.append(buffer, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) {
      break;
    }
  }
  ::close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
    number.pop_back();
  }
  if (fServer <= 0 || number.empty()) {
    fError = "Xvfb did not start (is it installed? tools/setup installs it)";
    return false;
  }
  fName = ":" + number;
  return true;
}

bool XSession::StartManager(const std::string& program) {
  Display* display = XOpenDisplay(fName.c_str());
  if (!display) {
    fError = "cannot open " + fName;
    return false;
  }
  // A manager announces itself before it has read its settings, and may drop what is asked of it
  // meanwhile; it is ready once it has taken over the windows already shown: a probe window is shown
  // first, and the manager's frame around it (ReparentNotify) says that the manager manages. Some frame
  // the probe first and announce themselves after (fluxbox): both are awaited.
  Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(display, probe, StructureNotifyMask);
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  XMapWindow(display, probe);
  XSync(display, False);
  if (program == "fluxbox") {
    // fluxbox sets its style's wallpaper through fbsetbg, which without a wallpaper program says so in a
    // window of its own, over the test's: the root window is left as it is.
    std::filesystem::create_directories(fHome.Path() + "/.fluxbox");
    std::ofstream(fHome.Path() + "/.fluxbox/overlay") << "background: unset\n";
  }
  fManager = Spawn({program}, nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kManagerStartMs);
  bool framed = false;
  bool announced = false;
  while (fManager > 0 && !(framed && announced)) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      framed = framed || (event.type == ReparentNotify && event.xreparent.window == probe &&
                          event.xreparent.parent != DefaultRootWindow(display));
    }
    announced = announced || ManagerAnnounced(display);
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    if ((framed && announced) || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
  }
  const bool ready = framed && announced;
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  if (!ready) {
    fError = program + " did not start (tools/setup installs it)";
  }
  return fError.empty();
}

}  // namespace testsupport
