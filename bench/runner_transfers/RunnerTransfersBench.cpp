// The runner's transfers against vsftpd on loopback, in active mode, beside lftp and curl. Each case runs
// the runner and its peer against a server of their own, each in a fresh network namespace when the
// bench may make one (sockets left in TIME_WAIT by one run would slow the next); the files live on tmpfs.
// Prints the median wall times of the runs and their ratio (runner / peer), at each file count:
//   - wildcard GET of N files of 4 KiB beside lftp's mget;
//   - GETIFNEWER over those N files when nothing changed beside lftp's mirror --only-newer;
//   - GETTREE of a tree of N files beside lftp's mirror;
//   - SENDTREE of a tree of N files beside lftp's mirror -R;
//   - SENDIFNEWER of N files that the server holds newer beside lftp's mirror -R --only-newer;
// then, at their own file counts:
//   - SENDTREE of N files of 4 KiB in N/100 folders beside lftp's mirror -R, with the cost per file of
//     each, so that a cost that grows with the count shows (1,000, 10,000 and 50,000 files: more uploads
//     than the ephemeral port range has ports);
//   - INCREMENTAL-GET *.dat of N files into a folder that holds a numbered copy of each, beside the same
//     files fetched by a plain wildcard GET (the runner's own floor) and by lftp's mget, with the cost per
//     file (1,000, 5,000 and 10,000 files);
// and, as whole runs of the program from its start to its exit:
//   - a CONNECT/DISCONNECT script beside curl listing the root;
//   - the upload and the download of one large file beside lftp and curl (speeds and ratio to the better
//     peer);
//   - one large GET through the whole runner beside the FTP client alone (in process);
//   - the peak resident memory of the runner program while a script downloads and uploads a large file.
// Every transfer is compared with its source.
//
//   bench_runner_transfers [large MiB, 1024] [memory MiB, 2048] [runs, 3] [file counts, 1000,10000]
//                          [SENDTREE counts, 1000,10000,50000] [INCREMENTAL-GET counts, 1000,5000,10000]
//
// A count of 0 leaves its section out; large MiB 0 leaves the large files out (the CONNECT/DISCONNECT run
// stays), memory MiB 0 the memory run. The runs at 50,000 files are one each whatever the runs asked.
//
// With PURE_FTPD naming the program of an unpacked pure-ftpd package (it conflicts with vsftpd as an
// installed package), the uploads are measured against it too.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/StdCtrls.h"
#include "network/ftp/NetFTP.h"
#include "runner/RunnerDesktop.h"
#include "runner/ScriptVantorelF.h"

#include "bench/support/BenchSupport.h"

namespace {

namespace fs = std::filesystem;
using bench::Median;
using bench::SameFiles;
using bench::SameTrees;
using bench::Vsftpd;
using bench::WriteRandom;
using Clock = std::chrono::steady_clock;

const char* const kLftpSettings = "set ftp:passive-mode off; set cmd:fail-exit yes; set xfer:clobber on; ";

// Moves this process (and the programs it starts from now on) into a new network namespace with its own
// loopback; false when the system does not let it.
bool FreshNetwork() {
  if (::unshare(CLONE_NEWNET) != 0) {
    return false;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
  bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return up;
}

std::string ScriptHead(int port) {
  return "HOST=127.0.0.1\r\nPORT=" + std::to_string(port) +
         "\r\nUSER=anonymous\r\nPASSWORD=bench\r\nCONNECT\r\n";
}

std::string Url(int port) {
  return "ftp://anonymous:bench@127.0.0.1:" + std::to_string(port);
}

// Runs a script through the runner library on the main loop; seconds of the run, or -1 when it failed.
double RunScript(const std::string& folder, const std::string& text) {
  const std::string path = folder + "/bench.ftp";
  std::ofstream(path, std::ios::binary) << text;
  HeadlessDesktop desktop;
  const std::string cwd = GetCurrentDir();
  SetCurrentDir(folder);
  const auto start = Clock::now();
  bool failed = false;
  {
    TScriptVantorel window(nullptr, {{"bench_runner_transfers", path}, folder + "/", {}, &desktop});
    window.OnEndProcess = [](int) {};
    window.FormCreate(nullptr);
    window.StartaTimer(nullptr);
    failed = window.Run().RunFailed() || !window.Run().State().success;
    window.FormDestroy(nullptr);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  SetCurrentDir(cwd);
  return failed ? -1 : seconds;
}

double Timed(const std::function<bool()>& action) {
  const auto start = Clock::now();
  const bool ok = action();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return ok ? seconds : -1;
}

double TimedProgram(const std::vector<std::string>& argv, const std::string& folder = "") {
  return Timed([&] { return bench::RunProgram(argv, nullptr, folder) == 0; });
}

double Lftp(int port, const std::string& commands) {
  return TimedProgram({"lftp", "-c", std::string(kLftpSettings) + "open " + Url(port) + "; " + commands});
}

void Report(const std::string& what, const std::vector<double>& ours, const std::vector<double>& peer,
            const char* peerName) {
  const double a = Median(ours);
  const double b = Median(peer);
  const bool failed = std::find(ours.begin(), ours.end(), -1.0) != ours.end() ||
                      std::find(peer.begin(), peer.end(), -1.0) != peer.end();
  std::printf("%-40s runner %8.3f s   %-22s %8.3f s   ratio %5.2f%s\n", what.c_str(), a, peerName, b,
              b > 0 ? a / b : 0, failed ? "   (a run FAILED)" : "");
}

// The bench's folders and the server's: base/server/root/pub is the server's "pub", base/local the
// client side's sources, base/runs the targets of each run.
struct Setup {
  std::string base;
  std::string pub;
  // pure-ftpd from an unpacked package (PURE_FTPD names its program) in place of vsftpd, when set.
  std::string pureFtpd;
  bool usePureFtpd = false;
  bool namespaces = false;
  int runs = 3;
  int status = 0;
};

// pure-ftpd serving `root` to anonymous users: it serves the home of the system user "ftp", so it runs in
// a mount namespace of its own where `root` is mounted over that home.
class PureFtpd {
 public:
  PureFtpd(const std::string& program, const std::string& root) : fPort(bench::FreePort()) {
    const passwd* ftp = ::getpwnam("ftp");
    if (ftp == nullptr) {
      return;
    }
    const std::string port = std::to_string(fPort);
    std::vector<std::string> argv = {
        "unshare", "-m", "--",
        "sh",      "-c", "mount --bind \"$1\" \"$2\" && exec \"$3\" -S 127.0.0.1,$4 -e -M -H",
        "sh",      root, ftp->pw_dir,
        program,   port};
    fUp = fServer.Start(argv) &&
          fServer.WaitForGreeting(fPort, "", 20000) == testsupport::ServerProcess::Wait::Up;
  }
  bool Up() const { return fUp; }
  int Port() const { return fPort; }

 private:
  int fPort = 0;
  testsupport::ServerProcess fServer;
  bool fUp = false;
};

// Runs `action` against a server of its own, in a fresh network namespace when there is one.
double AgainstServer(Setup& setup, const std::function<double(int port)>& action) {
  if (setup.namespaces && !FreshNetwork()) {
    setup.namespaces = false;
  }
  if (setup.usePureFtpd) {
    PureFtpd server(setup.pureFtpd, setup.base + "/server/root");
    if (!server.Up()) {
      std::fprintf(stderr, "pure-ftpd did not start\n");
      setup.status = 1;
      return -1;
    }
    return action(server.Port());
  }
  Vsftpd server(setup.base + "/server");
  if (!server.Up()) {
    std::fprintf(stderr, "vsftpd did not start\n");
    setup.status = 1;
    return -1;
  }
  return action(server.Port());
}

// One case: the runner and its peer, each prepared by `prepare(run folder)` (not timed), `runs` times.
void Case(Setup& setup, const std::string& what, const char* peerName,
          const std::function<void(const std::string& run)>& prepare,
          const std::function<double(const std::string& run, int port)>& ours,
          const std::function<double(const std::string& run, int port)>& peer,
          const std::function<bool(const std::string& run)>& check) {
  std::vector<double> a;
  std::vector<double> b;
  for (int r = 0; r < setup.runs; ++r) {
    const std::string run = setup.base + "/runs/" + std::to_string(r);
    fs::remove_all(run);
    fs::create_directories(run + "/ours");
    fs::create_directories(run + "/peer");
    prepare(run);
    a.push_back(AgainstServer(setup, [&](int port) { return ours(run + "/ours", port); }));
    b.push_back(AgainstServer(setup, [&](int port) { return peer(run + "/peer", port); }));
    if (!check(run)) {
      std::fprintf(stderr, "%s, run %d: a transferred file differs from its source\n", what.c_str(), r);
      setup.status = 1;
    }
  }
  fs::remove_all(setup.base + "/runs");
  Report(what, a, b, peerName);
}

// A flat folder of n files of 4 KiB, and a tree of n files in ten folders two levels deep.
void MakeFiles(const std::string& folder, int n, unsigned seed) {
  fs::create_directories(folder);
  for (int i = 0; i < n; ++i) {
    WriteRandom(folder + "/f" + std::to_string(100000 + i) + ".dat", 4096, seed + static_cast<unsigned>(i));
  }
}

void MakeTree(const std::string& root, int n, unsigned seed) {
  for (int d = 0; d < 10; ++d) {
    const std::string folder = root + "/d" + std::to_string(d) + "/e" + std::to_string(d % 3);
    MakeFiles(folder, n / 10, seed + static_cast<unsigned>(d * n));
  }
}

// Dates the files of a folder a day back, so that listings (which may show minutes only) tell them apart
// from files written now.
void DayOld(const std::string& folder) {
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    fs::last_write_time(entry.path(), dayAgo);
  }
}

// A copy of a folder's files whose dates are those of the copy (so newer than the sources), readable and
// replaceable by the server's anonymous user.
void CopyNewer(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  ::chmod(to.c_str(), 0777);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    fs::copy_file(entry.path(), to + "/" + entry.path().filename().string(),
                  fs::copy_options::overwrite_existing);
  }
}

void FileCountCases(Setup& setup, int n) {
  const std::string count = std::to_string(n);
  const std::string many = "many" + count;
  const std::string tree = "tree" + count;
  const std::string local = setup.base + "/local" + count;
  MakeFiles(setup.pub + "/" + many, n, 1);
  MakeTree(setup.pub + "/" + tree, n, 7);
  MakeFiles(local + "/flat", n, 3);
  DayOld(setup.pub + "/" + many);
  DayOld(local + "/flat");
  MakeTree(local + "/tree", n, 5);
  const std::string pub = setup.pub;

  // Targets lie in "got" beside the script and history of the run.
  Case(
      setup, "wildcard GET, " + count + " x 4 KiB", "lftp mget",
      [](const std::string& run) {
        fs::create_directories(run + "/ours/got");
        fs::create_directories(run + "/peer/got");
      },
      [&](const std::string& run, int port) {
        return RunScript(run, ScriptHead(port) + "REMOTE-CD pub/" + many + "\r\nGET *.dat " + run +
                                  "/got\r\nDISCONNECT\r\n");
      },
      [&](const std::string& run, int port) {
        return Lftp(port, "mget -O " + run + "/got /pub/" + many + "/*.dat");
      },
      [&](const std::string& run) {
        return SameTrees(pub + "/" + many, run + "/ours/got") &&
               SameTrees(pub + "/" + many, run + "/peer/got");
      });

  // Both sides hold copies newer than the server's files: nothing is fetched.
  Case(
      setup, "GETIFNEWER, " + count + ", nothing changed", "lftp mirror -n",
      [&](const std::string& run) {
        CopyNewer(pub + "/" + many, run + "/ours/got");
        CopyNewer(pub + "/" + many, run + "/peer/got");
      },
      [&](const std::string& run, int port) {
        return RunScript(run, ScriptHead(port) + "REMOTE-CD pub/" + many + "\r\nGETIFNEWER *.dat " + run +
                                  "/got\r\nDISCONNECT\r\n");
      },
      [&](const std::string& run, int port) {
        return Lftp(port, "mirror --only-newer /pub/" + many + " " + run + "/got");
      },
      [&](const std::string& run) {
        return SameTrees(pub + "/" + many, run + "/ours/got") &&
               SameTrees(pub + "/" + many, run + "/peer/got");
      });

  Case(
      setup, "GETTREE, " + count + " files", "lftp mirror", [](const std::string&) {},
      [&](const std::string& run, int port) {
        return RunScript(
            run, ScriptHead(port) + "GETTREE /pub/" + tree + "/*.* " + run + "/tree\r\nDISCONNECT\r\n");
      },
      [&](const std::string& run, int port) {
        return Lftp(port, "mirror /pub/" + tree + " " + run + "/tree");
      },
      [&](const std::string& run) {
        return SameTrees(pub + "/" + tree, run + "/ours/tree") &&
               SameTrees(pub + "/" + tree, run + "/peer/tree");
      });

  Case(
      setup, "SENDTREE, " + count + " files", "lftp mirror -R",
      [&](const std::string&) {
        fs::remove_all(pub + "/up-ours");
        fs::remove_all(pub + "/up-peer");
      },
      [&](const std::string& run, int port) {
        return RunScript(run, ScriptHead(port) + "REMOTE-CD pub\r\nSENDTREE " + local +
                                  "/tree/*.* up-ours\r\n" + "DISCONNECT\r\n");
      },
      [&](const std::string&, int port) { return Lftp(port, "mirror -R " + local + "/tree /pub/up-peer"); },
      [&](const std::string&) {
        return SameTrees(local + "/tree", pub + "/up-ours") && SameTrees(local + "/tree", pub + "/up-peer");
      });

  // The server holds copies newer than the local files: nothing is sent.
  Case(
      setup, "SENDIFNEWER, " + count + ", nothing changed", "lftp mirror -R -n",
      [&](const std::string&) {
        CopyNewer(local + "/flat", pub + "/send-ours");
        CopyNewer(local + "/flat", pub + "/send-peer");
      },
      [&](const std::string& run, int port) {
        return RunScript(run, ScriptHead(port) + "SENDIFNEWER " + local + "/flat/*.dat pub/send-ours\r\n" +
                                  "DISCONNECT\r\n");
      },
      [&](const std::string&, int port) {
        return Lftp(port, "mirror -R --only-newer " + local + "/flat /pub/send-peer");
      },
      [&](const std::string&) {
        return SameTrees(local + "/flat", pub + "/send-ours") &&
               SameTrees(local + "/flat", pub + "/send-peer");
      });

  for (const std::string& folder : {pub + "/" + many, pub + "/" + tree, local, pub + "/up-ours",
                                    pub + "/up-peer", pub + "/send-ours", pub + "/send-peer"}) {
    fs::remove_all(folder);
  }
}

// The runner's median and its peer's, with the cost per file of each.
void ReportPerFile(const std::string& what, int n, const std::vector<double>& ours,
                   const std::vector<double>& peer, const char* peerName) {
  Report(what, ours, peer, peerName);
  std::printf("%-40s runner %8.3f ms/file   %-22s %8.3f ms/file\n", "", 1000 * Median(ours) / n, peerName,
              1000 * Median(peer) / n);
}

// SENDTREE of n files in n/100 folders of one level, beside lftp's mirror -R; every file compared.
void SendTreeCase(Setup& setup, int n) {
  const std::string count = std::to_string(n);
  const std::string local = setup.base + "/sendtree" + count;
  const int folders = std::max(1, n / 100);
  for (int d = 0; d < folders; ++d) {
    MakeFiles(local + "/d" + std::to_string(1000 + d), n / folders, static_cast<unsigned>(11 + d * n));
  }
  const std::string pub = setup.pub;
  const int runs = setup.runs;
  if (n >= 50000) {
    setup.runs = 1;
  }
  std::vector<double> ours;
  std::vector<double> peer;
  for (int r = 0; r < setup.runs; ++r) {
    const std::string run = setup.base + "/runs/" + std::to_string(r);
    fs::remove_all(run);
    fs::create_directories(run);
    fs::remove_all(pub + "/up-ours");
    fs::remove_all(pub + "/up-peer");
    ours.push_back(AgainstServer(setup, [&](int port) {
      return RunScript(run, ScriptHead(port) + "REMOTE-CD pub\r\nSENDTREE " + local + "/*.* up-ours\r\n" +
                                "DISCONNECT\r\n");
    }));
    peer.push_back(
        AgainstServer(setup, [&](int port) { return Lftp(port, "mirror -R " + local + " /pub/up-peer"); }));
    if (!SameTrees(local, pub + "/up-ours") || !SameTrees(local, pub + "/up-peer")) {
      std::fprintf(stderr, "SENDTREE %d, run %d: the uploaded tree differs from its source\n", n, r);
      setup.status = 1;
    }
  }
  setup.runs = runs;
  fs::remove_all(setup.base + "/runs");
  ReportPerFile("SENDTREE, " + count + " files in " + std::to_string(folders) + " folders", n, ours, peer,
                "lftp mirror -R");
  for (const std::string& folder : {local, pub + "/up-ours", pub + "/up-peer"}) {
    fs::remove_all(folder);
  }
}

// INCREMENTAL-GET of n files into a folder that already holds copy 1 of each (each file becomes copy 2),
// beside a plain wildcard GET of the same files and lftp's mget.
void IncrementalGetCase(Setup& setup, int n) {
  const std::string count = std::to_string(n);
  const std::string many = "inc" + count;
  MakeFiles(setup.pub + "/" + many, n, 23);
  const std::string pub = setup.pub;
  auto numbered = [&](const std::string& run) {
    fs::create_directories(run + "/got");
    for (const fs::directory_entry& entry : fs::directory_iterator(pub + "/" + many)) {
      std::ofstream(run + "/got/" + entry.path().filename().string() + ".1") << "older copy";
    }
  };
  auto sameNumbered = [&](const std::string& got) {
    for (const fs::directory_entry& entry : fs::directory_iterator(pub + "/" + many)) {
      if (!SameFiles(entry.path().string(), got + "/" + entry.path().filename().string() + ".2")) {
        return false;
      }
    }
    return true;
  };
  std::vector<double> incremental;
  std::vector<double> plain;
  std::vector<double> peer;
  for (int r = 0; r < setup.runs; ++r) {
    const std::string run = setup.base + "/runs/" + std::to_string(r);
    fs::remove_all(run);
    numbered(run + "/inc");
    fs::create_directories(run + "/plain/got");
    fs::create_directories(run + "/peer/got");
    incremental.push_back(AgainstServer(setup, [&](int port) {
      return RunScript(run + "/inc", ScriptHead(port) + "REMOTE-CD pub/" + many +
                                         "\r\nINCREMENTAL-GET *.dat " + run + "/inc/got\r\nDISCONNECT\r\n");
    }));
    plain.push_back(AgainstServer(setup, [&](int port) {
      return RunScript(run + "/plain", ScriptHead(port) + "REMOTE-CD pub/" + many + "\r\nGET *.dat " + run +
                                           "/plain/got\r\nDISCONNECT\r\n");
    }));
    peer.push_back(AgainstServer(
        setup, [&](int port) { return Lftp(port, "mget -O " + run + "/peer/got /pub/" + many + "/*.dat"); }));
    if (!sameNumbered(run + "/inc/got") || !SameTrees(pub + "/" + many, run + "/plain/got") ||
        !SameTrees(pub + "/" + many, run + "/peer/got")) {
      std::fprintf(stderr, "INCREMENTAL-GET %d, run %d: a fetched file differs from its source\n", n, r);
      setup.status = 1;
    }
  }
  fs::remove_all(setup.base + "/runs");
  ReportPerFile("INCREMENTAL-GET, " + count + " x 4 KiB", n, incremental, plain, "wildcard GET (runner)");
  ReportPerFile("INCREMENTAL-GET, " + count + " x 4 KiB", n, incremental, peer, "lftp mget");
  fs::remove_all(pub + "/" + many);
}

// Whole runs of the program, from its start to its exit, beside lftp and curl.
void WholeRuns(Setup& setup, const std::string& program, std::int64_t largeMib) {
  const std::string pub = setup.pub;
  const std::string local = setup.base + "/whole";
  fs::create_directories(local);
  auto runProgram = [&](const std::string& run, const std::string& script) {
    std::ofstream(run + "/whole.ftp", std::ios::binary) << script;
    return TimedProgram({program, run + "/whole.ftp"}, run);
  };
  Case(
      setup, "CONNECT/DISCONNECT, whole run", "curl list", [](const std::string&) {},
      [&](const std::string& run, int port) { return runProgram(run, ScriptHead(port) + "DISCONNECT\r\n"); },
      [&](const std::string& run, int port) {
        return TimedProgram({"curl", "-s", "--ftp-port", "-", "-o", run + "/list", Url(port) + "/"});
      },
      [](const std::string&) { return true; });
  if (largeMib <= 0) {
    fs::remove_all(local);
    return;
  }

  WriteRandom(local + "/large.bin", largeMib << 20, 17);
  WriteRandom(pub + "/large.bin", largeMib << 20, 19);
  const std::string large = std::to_string(largeMib) + " MiB";
  std::vector<std::pair<const char*, std::function<double(const std::string&, int)>>> peers = {
      {"lftp", [&](const std::string&,
                   int port) { return Lftp(port, "put " + local + "/large.bin -o /pub/peer.bin"); }},
      {"curl", [&](const std::string&, int port) {
         return TimedProgram(
             {"curl", "-s", "--ftp-port", "-", "-T", local + "/large.bin", Url(port) + "/pub/peer.bin"});
       }}};
  std::vector<std::pair<const char*, std::function<double(const std::string&, int)>>> downloads = {
      {"lftp", [&](const std::string& run,
                   int port) { return Lftp(port, "get /pub/large.bin -o " + run + "/large.bin"); }},
      {"curl", [&](const std::string& run, int port) {
         return TimedProgram(
             {"curl", "-s", "--ftp-port", "-", "-o", run + "/large.bin", Url(port) + "/pub/large.bin"});
       }}};
  // The uploads against vsftpd, and against pure-ftpd when there is one, to see whether the server is the
  // ceiling.
  for (const bool pure : {false, true}) {
    if (pure && setup.pureFtpd.empty()) {
      break;
    }
    setup.usePureFtpd = pure;
    for (const auto& [name, peer] : peers) {
      Case(
          setup, "SEND of " + large + ", whole run" + (pure ? ", pure-ftpd" : ""), name,
          [&](const std::string&) {
            fs::remove(pub + "/ours.bin");
            fs::remove(pub + "/peer.bin");
          },
          [&](const std::string& run, int port) {
            return runProgram(
                run, ScriptHead(port) + "SEND " + local + "/large.bin pub/ours.bin\r\nDISCONNECT\r\n");
          },
          peer,
          [&](const std::string&) {
            return SameFiles(pub + "/ours.bin", local + "/large.bin") &&
                   SameFiles(pub + "/peer.bin", local + "/large.bin");
          });
    }
  }
  setup.usePureFtpd = false;
  for (const auto& [name, peer] : downloads) {
    Case(
        setup, "GET of " + large + ", whole run", name, [](const std::string&) {},
        [&](const std::string& run, int port) {
          return runProgram(run,
                            ScriptHead(port) + "GET pub/large.bin " + run + "/large.bin\r\nDISCONNECT\r\n");
        },
        peer,
        [&](const std::string& run) {
          return SameFiles(run + "/ours/large.bin", pub + "/large.bin") &&
                 SameFiles(run + "/peer/large.bin", pub + "/large.bin");
        });
  }

  // The whole runner in process beside the FTP client alone.
  Case(
      setup, "GET of " + large + ", in process", "client alone", [](const std::string&) {},
      [&](const std::string& run, int port) {
        return RunScript(run, ScriptHead(port) + "GET pub/large.bin " + run + "/large.bin\r\nDISCONNECT\r\n");
      },
      [&](const std::string& run, int port) {
        return Timed([&] {
          TNetFTP ftp;
          ftp.SetHost("127.0.0.1");
          ftp.SetPort(port);
          ftp.SetUserID("anonymous");
          ftp.SetPassword("bench");
          ftp.SetTimeout(60000);
          try {
            ftp.Connect();
            ftp.SetTransferType(kTypeBinary);
            ftp.Download("pub/large.bin", run + "/large.bin");
            ftp.Disconnect();
            return true;
          } catch (const Exception&) {
            return false;
          }
        });
      },
      [&](const std::string& run) {
        return SameFiles(run + "/ours/large.bin", pub + "/large.bin") &&
               SameFiles(run + "/peer/large.bin", pub + "/large.bin");
      });
  for (const char* name : {"/large.bin", "/ours.bin", "/peer.bin"}) {
    fs::remove(pub + name);
  }
  fs::remove_all(local);
}

// Peak memory of the runner program itself while it downloads and uploads a large file.
void PeakMemory(Setup& setup, const std::string& program, std::int64_t memoryMib) {
  const std::string memory = setup.base + "/memory";
  fs::create_directories(memory);
  WriteRandom(setup.pub + "/huge.bin", memoryMib << 20, 13);
  long maxRss = 0;
  bool roundTrip = false;
  AgainstServer(setup, [&](int port) {
    std::ofstream(memory + "/memory.ftp", std::ios::binary)
        << ScriptHead(port) << "GET pub/huge.bin " << memory << "/huge.bin\r\nSEND " << memory
        << "/huge.bin pub/back.bin\r\nDISCONNECT\r\n";
    const int exitCode = bench::RunProgram({program, memory + "/memory.ftp"}, &maxRss, memory);
    roundTrip = exitCode == 0 && SameFiles(memory + "/huge.bin", setup.pub + "/huge.bin") &&
                SameFiles(setup.pub + "/back.bin", setup.pub + "/huge.bin");
    return 0.0;
  });
  std::printf("%-40s peak resident memory %.1f MiB (%s)\n",
              ("GET and SEND of " + std::to_string(memoryMib) + " MiB").c_str(), maxRss / 1024.0,
              roundTrip ? "both byte-identical" : "FAILED");
  if (!roundTrip) {
    setup.status = 1;
  }
  fs::remove_all(memory);
}

std::vector<int> Counts(const char* text) {
  std::vector<int> counts;
  std::string rest = text;
  for (std::size_t comma = rest.find(','); !rest.empty(); comma = rest.find(',')) {
    counts.push_back(std::atoi(rest.substr(0, comma).c_str()));
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t largeMib = argc > 1 ? std::atoll(argv[1]) : 1024;
  const std::int64_t memoryMib = argc > 2 ? std::atoll(argv[2]) : 2048;
  Setup setup;
  setup.runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::vector<int> counts = Counts(argc > 4 ? argv[4] : "1000,10000");
  const std::vector<int> sendTreeCounts = Counts(argc > 5 ? argv[5] : "1000,10000,50000");
  const std::vector<int> incrementalCounts = Counts(argc > 6 ? argv[6] : "1000,5000,10000");
  if (const char* pure = std::getenv("PURE_FTPD")) {
    setup.pureFtpd = pure;
  }
  const std::string tmp =
      fs::is_directory("/dev/shm") ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  setup.base = tmp + "/ostwick-runner-bench-" + std::to_string(::getpid());
  fs::create_directories(setup.base + "/config");
  ::chmod(setup.base.c_str(), 0755);
  ::setenv("XDG_CONFIG_HOME", (setup.base + "/config").c_str(), 1);
  std::signal(SIGPIPE, SIG_IGN);
  ::setenv("VANTOREL_DISPLAY", "headless", 1);
  RegisterStdControls();
  Application->Initialize();
  setup.namespaces = true;
  {
    Vsftpd server(setup.base + "/server");  // makes the server's folders
    setup.pub = server.Pub();
  }
  const std::string program =
      (fs::absolute(argv[0]).parent_path().parent_path() / "bin" / "ostwick").string();
  std::printf("Runner transfers against vsftpd on loopback, active mode, median of %d runs\n", setup.runs);
  for (int n : counts) {
    if (n > 0) {
      FileCountCases(setup, n);
    }
  }
  for (int n : sendTreeCounts) {
    if (n > 0) {
      SendTreeCase(setup, n);
    }
  }
  for (int n : incrementalCounts) {
    if (n > 0) {
      IncrementalGetCase(setup, n);
    }
  }
  WholeRuns(setup, program, largeMib);
  if (memoryMib > 0) {
    PeakMemory(setup, program, memoryMib);
  }
  std::printf("Each run had a network namespace of its own: %s\n", setup.namespaces ? "yes" : "no");
  fs::remove_all(setup.base);
  return setup.status;
}
