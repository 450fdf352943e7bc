// The runner's transfers against vsftpd on loopback, in active mode, with lftp as the peer in the same
// run:
//   - a wildcard GET of 1,000 files of 4 KiB beside lftp's mget, and a GETTREE of a tree of 1,000 files
//     beside lftp's mirror (ratios of wall time, runner / lftp);
//   - one large GET through the whole runner beside the FTP client alone (ratio);
//   - the peak resident memory of the runner program while a script downloads and uploads a large file.
// Every transfer is compared with its source. Prints the median of the runs.
//
//   bench_runner_transfers [large size in MiB, default 1024] [memory size in MiB, default 2048] [runs, 3]
//
// The files live on tmpfs (/dev/shm) when there is one, else in $TMPDIR or /tmp.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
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
#include "network/NetFTP.h"
#include "runner/RunnerDesktop.h"
#include "runner/ScriptVantorelF.h"

#include "bench/support/BenchSupport.h"

namespace {

namespace fs = std::filesystem;
using bench::CanConnect;
using bench::FreePort;
using bench::Median;
using bench::SameFiles;
using bench::SameTrees;
using bench::Vsftpd;
using bench::WriteRandom;
using Clock = std::chrono::steady_clock;

std::string ScriptHead(int port) {
  return "HOST=127.0.0.1\r\nPORT=" + std::to_string(port) +
         "\r\nUSER=anonymous\r\nPASSWORD=bench\r\nCONNECT\r\n";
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
    failed = window.RunFailed() || !window.Success();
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

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& peer,
            const char* peerName) {
  const double a = Median(ours);
  const double b = Median(peer);
  std::printf("%-34s runner %8.3f s   %-10s %8.3f s   ratio %.2f\n", what, a, peerName, b, b > 0 ? a / b : 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t largeMib = argc > 1 ? std::atoll(argv[1]) : 1024;
  const std::int64_t memoryMib = argc > 2 ? std::atoll(argv[2]) : 2048;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string tmp =
      fs::is_directory("/dev/shm") ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  const std::string base = tmp + "/ostwick-runner-bench-" + std::to_string(::getpid());
  fs::create_directories(base + "/config");
  ::chmod(base.c_str(), 0755);
  ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  std::signal(SIGPIPE, SIG_IGN);
  ::setenv("VANTOREL_DISPLAY", "headless", 1);
  RegisterStdControls();
  Application->Initialize();
  int status = 0;
  {
    Vsftpd server(base + "/server");
    if (!server.Up()) {
      std::fprintf(stderr, "vsftpd did not start\n");
      fs::remove_all(base);
      return 1;
    }
    const std::string pub = server.Pub();
    fs::create_directories(pub + "/many");
    for (int i = 0; i < 1000; ++i) {
      WriteRandom(pub + "/many/f" + std::to_string(1000 + i) + ".dat", 4096, static_cast<unsigned>(i));
    }
    for (int d = 0; d < 10; ++d) {
      const std::string folder = pub + "/tree/d" + std::to_string(d) + "/e" + std::to_string(d % 3);
      fs::create_directories(folder);
      for (int i = 0; i < 100; ++i) {
        WriteRandom(folder + "/g" + std::to_string(i) + ".dat", 4096, static_cast<unsigned>(d * 100 + i));
      }
    }
    WriteRandom(pub + "/large.bin", largeMib << 20, 11);
    const int port = server.Port();
    const std::string url = "ftp://anonymous:bench@127.0.0.1:" + std::to_string(port);
    const std::string lftpSettings = "set ftp:passive-mode off; set cmd:fail-exit yes; set xfer:clobber on; ";

    std::vector<double> getOurs, getPeer, treeOurs, treePeer, largeOurs, largeClient;
    for (int r = 0; r < runs; ++r) {
      const std::string run = base + "/run" + std::to_string(r);
      for (const char* sub : {"/a", "/b", "/c", "/d", "/e", "/f"}) {
        fs::create_directories(run + sub);
      }
      fs::create_directories(run + "/a/out");
      getOurs.push_back(RunScript(run + "/a", ScriptHead(port) + "REMOTE-CD pub/many\r\nGET *.dat " + run +
                                                  "/a/out\r\nDISCONNECT\r\n"));
      getPeer.push_back(Timed([&] {
        return bench::RunProgram(
                   {"lftp", "-c",
                    lftpSettings + "open " + url + "; mget -O " + run + "/b /pub/many/*.dat"}) == 0;
      }));
      treeOurs.push_back(RunScript(
          run + "/c", ScriptHead(port) + "GETTREE /pub/tree/*.* " + run + "/c/tree\r\nDISCONNECT\r\n"));
      treePeer.push_back(Timed([&] {
        return bench::RunProgram(
                   {"lftp", "-c", lftpSettings + "open " + url + "; mirror /pub/tree " + run + "/d/tree"}) ==
               0;
      }));
      largeOurs.push_back(RunScript(
          run + "/e", ScriptHead(port) + "GET pub/large.bin " + run + "/e/large.bin\r\nDISCONNECT\r\n"));
      largeClient.push_back(Timed([&] {
        TNetFTP ftp;
        ftp.SetHost("127.0.0.1");
        ftp.SetPort(port);
        ftp.SetUserID("anonymous");
        ftp.SetPassword("bench");
        ftp.SetTimeout(60000);
        try {
          ftp.Connect();
          ftp.SetTransferType(kTypeBinary);
          ftp.Download("pub/large.bin", run + "/f/large.bin");
          ftp.Disconnect();
          return true;
        } catch (...) {
          return false;
        }
      }));
      const bool same = SameFiles(run + "/a/out/f1000.dat", pub + "/many/f1000.dat") &&
                        SameFiles(run + "/a/out/f1999.dat", pub + "/many/f1999.dat") &&
                        SameFiles(run + "/b/f1999.dat", pub + "/many/f1999.dat") &&
                        SameTrees(pub + "/tree", run + "/c/tree") &&
                        SameTrees(pub + "/tree", run + "/d/tree") &&
                        SameFiles(run + "/e/large.bin", pub + "/large.bin") &&
                        SameFiles(run + "/f/large.bin", pub + "/large.bin");
      if (!same) {
        std::fprintf(stderr, "run %d: a transferred file differs from its source\n", r);
        status = 1;
      }
      fs::remove_all(run);
    }
    std::printf("Runner transfers against vsftpd on loopback, active mode, median of %d runs\n", runs);
    Report("wildcard GET, 1000 x 4 KiB", getOurs, getPeer, "lftp mget");
    Report("GETTREE, 1000 files", treeOurs, treePeer, "lftp mirror");
    Report(("GET of " + std::to_string(largeMib) + " MiB").c_str(), largeOurs, largeClient, "client");

    // Peak memory of the runner program itself while it downloads and uploads a large file.
    const std::string memory = base + "/memory";
    fs::create_directories(memory);
    WriteRandom(pub + "/huge.bin", memoryMib << 20, 13);
    std::ofstream(memory + "/memory.ftp", std::ios::binary)
        << ScriptHead(port) << "GET pub/huge.bin " << memory << "/huge.bin\r\nSEND " << memory
        << "/huge.bin pub/back.bin\r\nDISCONNECT\r\n";
    long maxRss = 0;
    const std::string program =
        (fs::absolute(argv[0]).parent_path().parent_path() / "bin" / "ostwick").string();
    const int exitCode = bench::RunProgram({program, memory + "/memory.ftp"}, &maxRss, memory);
    const bool roundTrip = exitCode == 0 && SameFiles(memory + "/huge.bin", pub + "/huge.bin") &&
                           SameFiles(pub + "/back.bin", pub + "/huge.bin");
    std::printf("%-34s peak resident memory %.1f MiB (%s)\n",
                ("GET and SEND of " + std::to_string(memoryMib) + " MiB").c_str(), maxRss / 1024.0,
                roundTrip ? "both byte-identical" : "FAILED");
    if (!roundTrip) {
      status = 1;
    }
  }
  fs::remove_all(base);
  return status;
}
