// Print destinations from libcups, the default paper, document files and job submission through lp.
#include "platform/sys/Printers.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/core/Ascii.h"
#include "platform/core/EventLoop.h"
#include "platform/sys/PrintDevice.h"
#include "platform/sys/Process.h"
#include "platform/sys/ShellFolders.h"

// Passed to posix_spawn, so lp gets this process's environment.
extern char** environ;

namespace plat {
namespace {

// Set through SetPrintDestinationsHidden. The VANTOREL_PRINTERS variable can also hide
// destinations.
bool gHidden = false;

// Example: 21000 (210 mm) × 600 / 2540 = 4960.6, which rounds to 4961 units.
int FromHundredthsOfMm(int value) {
  return static_cast<int>(std::lround(value * static_cast<double>(PrintDevice::kUnitsPerInch) / 2540.0));
}

// Example: 297 mm × 600 / 25.4 = 7015.7, which rounds to 7016 units.
int FromMm(double mm) {
  return static_cast<int>(std::lround(mm * PrintDevice::kUnitsPerInch / 25.4));
}

// Example: 8.5 inches gives 5100 units.
int FromInches(double inches) {
  return static_cast<int>(std::lround(inches * PrintDevice::kUnitsPerInch));
}

std::string Trimmed(std::string text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  return text;
}

// The printable part of one side of the paper: the margins as stated, but never below nothing nor so wide
// that less than one unit of paper is left between them.
void SetPrintable(int paper, int before, int after, int& start, int& length) {
  // Example: paper 4961 with margins 100 and 100 gives start 100 and length 4761. A margin of 5000
  // on a 4961 paper clamps the start to 4960, leaving length 1.
  start = std::clamp(before, 0, paper - 1);
  // The after-margin is clamped against what is left past the start, so the length is never below
  // 1.
  length = paper - start - std::clamp(after, 0, paper - 1 - start);
}

void SetMedia(PrintDestination& out, int width, int length, int left, int top, int right, int bottom) {
  // The paper is at least one unit, so `paper - 1` in SetPrintable is never negative and the clamp
  // bounds stay ordered.
  out.paperWidth = std::max(1, FromHundredthsOfMm(width));
  out.paperHeight = std::max(1, FromHundredthsOfMm(length));
  SetPrintable(out.paperWidth, FromHundredthsOfMm(left), FromHundredthsOfMm(right), out.printableLeft,
               out.printableWidth);
  SetPrintable(out.paperHeight, FromHundredthsOfMm(top), FromHundredthsOfMm(bottom), out.printableTop,
               out.printableHeight);
}

int IntegerOf(ipp_t* collection, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
  // A missing attribute reads as 0. Margins then default to none, and a size of 0 is refused by
  // the caller.
  return attr ? ippGetInteger(attr, 0) : 0;
}

// The printer's default media as it states it (media-col-default: size and margins in hundredths of a
// millimetre); false when it does not.
bool AskedMedia(cups_dest_t* dest, PrintDestination& out) {
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  char assembled[1024];
  // Without a stated URI, the queue is addressed on the local scheduler by its name.
  if (!uri) {
    httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", dest->name);
    uri = assembled;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "media-col-default");
  // libcups frees `request` itself. The response belongs to this function and is deleted below.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const bool ok = MediaOfAttributes(response, out);
  ippDelete(response);
  return ok;
}

// The default media of a destination (size and margins); false when CUPS does not say.
bool DestinationMedia(cups_dest_t* dest, PrintDestination& out) {
  // The printer's own answer comes first. CUPS's destination info is the fallback.
  if (AskedMedia(dest, out)) {
    return true;
  }
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (!info) {
    return false;
  }
  cups_size_t size;
  // A zero-sized answer counts as no answer, so the caller uses the default paper.
  bool ok = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0 && size.width > 0 &&
            size.length > 0;
  cupsFreeDestInfo(info);
  if (ok) {
    SetMedia(out, size.width, size.length, size.left, size.top, size.right, size.bottom);
  }
  return ok;
}

// The characters a file name keeps from a job title.
std::string FileNameOf(const std::string& title) {
  std::string name;
  for (unsigned char c : title) {
    // Control characters, '/' and DEL would break a path or a name, so each becomes '_'.
    name += (c < 0x20 || c == '/' || c == 0x7F) ? '_' : static_cast<char>(c);
  }
  name = Trimmed(name);
  // "." and ".." name folders, so they are replaced too.
  if (name.empty() || name == "." || name == "..") {
    name = "Document";
  }
  if (name.size() > 200) {
    name.resize(200);
  }
  return name;
}

// ---- Running lp ----

struct LpRun {
  pid_t pid = -1;
  // One pipe carries both streams, so lp's messages arrive in the order written.
  int output = -1;  // lp's standard output and error
  // -1 when pidfd_open fails. The end of lp's output then stands for its end.
  int pidfd = -1;   // readable when lp has ended
  std::string text;
  bool outputDone = false;
  bool exited = false;
  int status = 0;
};

// Output beyond this is still read, so lp never blocks on a full pipe, but it is dropped.
constexpr std::size_t kMaxLpOutput = 64 * 1024;

void ReadOutput(LpRun& run) {
  char buffer[4096];
  // Reads until the non-blocking pipe is empty. End of file, or any error other than EAGAIN or
  // EINTR, marks the output as done.
  for (;;) {
    ssize_t n = read(run.output, buffer, sizeof buffer);
    if (n > 0) {
      if (run.text.size() < kMaxLpOutput) {
        run.text.append(buffer, static_cast<std::size_t>(std::min<ssize_t>(
                                    n, static_cast<ssize_t>(kMaxLpOutput - run.text.size()))));
      }
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      run.outputDone = true;
    }
    return;
  }
}

// Returns true once lp's end is known. A waitpid error, such as no such child, also counts as
// ended, with status -1. Without `block`, a still-running lp returns false.
bool Reap(LpRun& run, bool block) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(run.pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == run.pid) {
    run.exited = true;
    run.status = status;
  } else if (r < 0) {
    run.exited = true;
    run.status = -1;
  }
  return run.exited;
}

bool StartLp(const std::vector<std::string>& argv, LpRun& run, std::string& error) {
  int pipeFds[2];
  // Both ends close on exec. The dup2 into 1 and 2 gives the child copies without the flag, so
  // only those reach lp.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // lp starts with default handlers and nothing blocked, whatever this process ignores or blocks.
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD}) {
    sigaddset(&defaults, sig);
  }
  sigset_t mask;
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  // The path comes from FindProgram, and the arguments go to lp directly, with no shell to
  // interpret them.
  int rc = posix_spawn(&run.pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end, so end of file arrives when lp and its children close theirs.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    error = std::string("lp could not be started: ") + std::strerror(rc);
    return false;
  }
  run.output = pipeFds[0];
  // Non-blocking, so ReadOutput returns when the pipe is empty and the event loop keeps running.
  fcntl(run.output, F_SETFL, fcntl(run.output, F_GETFL) | O_NONBLOCK);
  run.pidfd = static_cast<int>(syscall(SYS_pidfd_open, run.pid, 0));
  return true;
}

// Waits for lp with the event loop running: its output until the end, and its end.
void WaitForLp(LpRun& run) {
  EventLoop& loop = MainLoop();
  // The watchers capture `run` by reference. Both are removed below, before `run` goes out of
  // scope.
  loop.WatchFd(run.output, kFdRead, [&run, &loop](int, unsigned) {
    ReadOutput(run);
    if (run.outputDone) {
      loop.UnwatchFd(run.output);
    }
  });
  if (run.pidfd >= 0) {
    loop.WatchFd(run.pidfd, kFdRead, [&run, &loop](int, unsigned) {
      if (Reap(run, false)) {
        loop.UnwatchFd(run.pidfd);
      }
    });
  }
  // Without a pidfd, the loop waits only for the output to end. lp is then reaped with a blocking
  // wait.
  loop.PumpUntil([&run] { return run.outputDone && (run.exited || run.pidfd < 0); }, kNoDeadline);
  loop.UnwatchFd(run.output);
  close(run.output);
  if (run.pidfd >= 0) {
    loop.UnwatchFd(run.pidfd);
    close(run.pidfd);
  }
  if (!run.exited) {
    Reap(run, true);  // lp has closed its output: it is ending
  }
}

}  // namespace

void SetPrintDestinationsHidden(bool hidden) {
  gHidden = hidden;
}

bool PrintDestinationsHidden() {
  // The variable set to "none" hides every destination, including print to file.
  const char* env = std::getenv("VANTOREL_PRINTERS");
  return gHidden || (env != nullptr && std::strcmp(env, "none") == 0);
}

void DefaultPaper(int& width, int& height) {
  std::string name;
  // PAPERSIZE comes first. Then the first line that is neither blank nor a comment is taken from
  // PAPERCONF's file, or /etc/papersize.
  if (const char* env = std::getenv("PAPERSIZE"); env && *env) {
    name = env;
  } else {
    const char* conf = std::getenv("PAPERCONF");
    std::ifstream in(conf && *conf ? conf : "/etc/papersize");
    std::string line;
    while (name.empty() && std::getline(in, line)) {
      line = Trimmed(line);
      if (!line.empty() && line[0] != '#') {
        name = line;
      }
    }
  }
  // Lower-cased, so "Letter" matches "letter" and gives 5100 by 6600 units.
  name = AsciiLowerCase(std::move(name));
  struct Paper {
    const char* name;
    int width;
    int height;
  };
  const Paper papers[] = {{"a4", FromMm(210), FromMm(297)},
                          {"letter", FromInches(8.5), FromInches(11)},
                          {"legal", FromInches(8.5), FromInches(14)},
                          {"a3", FromMm(297), FromMm(420)},
                          {"a5", FromMm(148), FromMm(210)},
                          {"b5", FromMm(176), FromMm(250)},
                          {"executive", FromInches(7.25), FromInches(10.5)}};
  // A4 is used for an unknown or empty name.
  width = papers[0].width;
  height = papers[0].height;
  for (const Paper& p : papers) {
    if (name == p.name) {
      width = p.width;
      height = p.height;
    }
  }
}

PrintDestination PrintToFileDestination() {
  PrintDestination p;
  p.name = kPrintToFileName;
  p.toFile = true;
  DefaultPaper(p.paperWidth, p.paperHeight);
  // The whole sheet is printable.
  p.printableWidth = p.paperWidth;
  p.printableHeight = p.paperHeight;
  return p;
}

bool MediaOfAttributes(ipp_t* attributes, PrintDestination& out) {
  ipp_attribute_t* col = ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
  if (col == nullptr) {
    return false;
  }
  // Only the first value of the collection is read. Margins are in hundredths of a millimetre,
  // like the size.
  ipp_t* media = ippGetCollection(col, 0);
  ipp_attribute_t* sizeAttr = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
  ipp_t* size = sizeAttr ? ippGetCollection(sizeAttr, 0) : nullptr;
  const int width = size ? IntegerOf(size, "x-dimension") : 0;
  const int length = size ? IntegerOf(size, "y-dimension") : 0;
  if (width <= 0 || length <= 0) {
    return false;
  }
  SetMedia(out, width, length, IntegerOf(media, "media-left-margin"), IntegerOf(media, "media-top-margin"),
           IntegerOf(media, "media-right-margin"), IntegerOf(media, "media-bottom-margin"));
  return true;
}

std::vector<PrintDestination> DestinationsOf(
    cups_dest_t* dests, int count, const std::function<bool(cups_dest_t*, PrintDestination&)>& media) {
  std::vector<PrintDestination> out;
  for (int i = 0; i < count; ++i) {
    cups_dest_t* dest = &dests[i];
    if (dest->instance != nullptr) {
      continue;  // instances of a queue are the same printer with other options
    }
    PrintDestination p;
    p.name = dest->name;
    p.isDefault = dest->is_default != 0;
    if (!media(dest, p)) {
      // When the printer states no media, the default paper is used with no margins.
      DefaultPaper(p.paperWidth, p.paperHeight);
      p.printableWidth = p.paperWidth;
      p.printableHeight = p.paperHeight;
    }
    out.push_back(p);
  }
  // Print to file always comes last, even when CUPS lists no queue.
  out.push_back(PrintToFileDestination());
  return out;
}

std::vector<PrintDestination> ListPrintDestinations() {
  if (PrintDestinationsHidden()) {
    // Hidden destinations give an empty list, with no print-to-file entry either.
    return {};
  }
  // The scheduler is looked up again (CUPS_SERVER, client.conf): libcups keeps the last one otherwise.
  cupsSetServer(nullptr);
  cups_dest_t* dests = nullptr;
  // On failure `count` is 0, so the loop adds only print to file.
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<PrintDestination> out = DestinationsOf(dests, count, DestinationMedia);
  cupsFreeDests(count, dests);
  return out;
}

std::string CreateDocumentFile(const std::string& title, std::string& error) {
  std::string folder = GetShellFolderPath("Personal");
  if (folder.empty()) {
    folder = HomeDir();
  }
  // A failure here is not checked. If the folder is missing, open fails below and reports the
  // reason.
  mkdir(folder.c_str(), 0755);
  const std::string base = folder + "/" + FileNameOf(title);
  // O_EXCL reserves a name no other file has. Example: "Report.pdf", then "Report (2).pdf", up to
  // 9999 tries. The empty file is left for the device to overwrite.
  for (int n = 1; n < 10000; ++n) {
    std::string path = base + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".pdf";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return {};
    }
  }
  error = std::strerror(EEXIST);
  return {};
}

bool SubmitPrintJob(const std::string& destination, const std::string& title, int copies,
                    const std::string& file, std::string& error) {
  std::string lp = FindProgram("lp");
  if (lp.empty()) {
    error = "The program lp was not found";
    return false;
  }
  LpRun run;
  // Copies below 1 are sent as 1.
  if (!StartLp({lp, "-d", destination, "-t", title, "-n", std::to_string(std::max(1, copies)), file}, run,
               error)) {
    return false;
  }
  WaitForLp(run);
  if (run.status >= 0 && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
    return true;
  }
  // lp's own words come first, then the signal that ended it, then its exit status. A status of -1
  // (lp could not be waited for) is reported as exit status -1.
  std::string said = Trimmed(run.text);
  if (!said.empty()) {
    error = said;
  } else if (run.status >= 0 && WIFSIGNALED(run.status)) {
    error = "lp was ended by signal " + std::to_string(WTERMSIG(run.status));
  } else {
    error = "lp ended with exit status " + std::to_string(run.status >= 0 ? WEXITSTATUS(run.status) : -1);
  }
  return false;
}

}  // namespace plat
