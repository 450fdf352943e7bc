/*
 * Runs a private Xvfb server and reads back its root window through a separate Xlib connection.
 * VirtualScreen forks and execs Xvfb, learns the display number through a pipe given to
 * -displayfd, and kills and reaps the child when it is destroyed. RootReader opens the display
 * named by Name() and copies the root window into 0xRRGGBB values. Width, Height and Read use the
 * connection directly, so callers check Ok() first.
 */
#include "tests/fills/XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fillstest {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

::Display* Dpy(void* display) {
  return static_cast<::Display*>(display);
}

}  // namespace

VirtualScreen::VirtualScreen(int width, int height) {
  int fds[2];
  // On either failure fPid stays -1 and fName stays empty, so the destructor does nothing.
  if (access(kXvfb, X_OK) != 0 || pipe(fds) != 0) {
    return;
  }
  std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
  fPid = fork();
  if (fPid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the atexit handlers and destructors copied from
    // the parent.
    _exit(127);
  }
  // With this write end closed, the read below sees end of file if the child dies without writing.
  close(fds[1]);
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  char c;
  // Reads up to the newline; "1\n" gives the name ":1".
  while (read(fds[0], &c, 1) == 1 && c != '\n' && number.size() < 8) {
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) {
    fName = ":" + number;
  }
}

VirtualScreen::~VirtualScreen() {
  if (fPid > 0) {
    kill(fPid, SIGTERM);
    waitpid(fPid, nullptr, 0);
  }
}

RootReader::RootReader(const std::string& displayName) : fDisplay(XOpenDisplay(displayName.c_str())) {}

RootReader::~RootReader() {
  if (fDisplay != nullptr) {
    XCloseDisplay(Dpy(fDisplay));
  }
}

int RootReader::Width() const {
  return DisplayWidth(Dpy(fDisplay), DefaultScreen(Dpy(fDisplay)));
}

int RootReader::Height() const {
  return DisplayHeight(Dpy(fDisplay), DefaultScreen(Dpy(fDisplay)));
}

std::vector<std::uint32_t> RootReader::Read() {
  int w = Width();
  int h = Height();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  XImage* image = XGetImage(Dpy(fDisplay), DefaultRootWindow(Dpy(fDisplay)), 0, 0, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return {};
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      out[static_cast<std::size_t>(y) * w + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return out;
}

}  // namespace fillstest
