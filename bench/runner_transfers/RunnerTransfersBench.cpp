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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs a program; its exit status, and its peak resident memory in KiB when asked.
int Run(const std::vector<std::string>& argv, long* maxRssKiB = nullptr, const std::string& folder = "") {
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return -1;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (maxRssKiB != nullptr) {
    *maxRssKiB = usage.ru_maxrss;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SameFiles(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary);
  std::ifstream y(b, std::ios::binary);
  std::vector<char> bx(1 << 20);
  std::vector<char> by(1 << 20);
  while (x && y) {
    x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
    y.read(by.data(), static_cast<std::streamsize>(by.size()));
    if (x.gcount() != y.gcount() ||
        std::memcmp(bx.data(), by.data(), static_cast<std::size_t>(x.gcount())) != 0) {
      return false;
    }
  }
  return !x && !y;
}

bool SameTrees(const std::string& a, const std::string& b) {
  std::size_t count = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(a)) {
    if (entry.is_regular_file()) {
      ++count;
      if (!SameFiles(entry.path().string(), (fs::path(b) / fs::relative(entry.path(), a)).string())) {
        return false;
      }
    }
  }
  std::size_t other = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(b)) {
    other += entry.is_regular_file() ? 1 : 0;
  }
  return count == other;
}

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool CanConnect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

class Vsftpd {
 public:
  explicit Vsftpd(const std::string& base) : fBase(base) {
    fs::create_directories(base + "/root/pub");
    fs::create_directories(base + "/empty");
    ::chmod((base + "/root").c_str(), 0755);
    ::chmod((base + "/root/pub").c_str(), 0777);
    if (passwd* ftp = ::getpwnam("ftp")) {
      if (::chown((base + "/root/pub").c_str(), ftp->pw_uid, ftp->pw_gid) != 0) {
        std::perror("chown");
      }
    }
    fPort = FreePort();
    std::ofstream(base + "/vsftpd.conf")
        << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << fPort << "\n"
        << "background=NO\nanonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
        << "anon_root=" << base << "/root\nsecure_chroot_dir=" << base << "/empty\n"
        << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
        << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
        << "connect_from_port_20=NO\npasv_enable=YES\nport_enable=YES\nseccomp_sandbox=NO\nisolate=NO\n"
        << "isolate_network=NO\nxferlog_enable=NO\nmax_per_ip=0\nmax_clients=0\n";
    std::string config = base + "/vsftpd.conf";
    char* args[] = {const_cast<char*>("/usr/sbin/vsftpd"), config.data(), nullptr};
    if (posix_spawn(&fPid, args[0], nullptr, nullptr, args, environ) != 0) {
      fPid = -1;
      return;
    }
    for (int pause = 5, waited = 0; waited < 20000; waited += pause, pause = std::min(pause * 2, 200)) {
      if (CanConnect(fPort)) {
        fUp = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
  }
  ~Vsftpd() {
    if (fPid > 0) {
      ::kill(fPid, SIGTERM);
      int status = 0;
      ::waitpid(fPid, &status, 0);
    }
  }
  bool Up() const { return fUp; }
  int Port() const { return fPort; }
  std::string Pub() const { return fBase + "/root/pub"; }

 private:
  std::string fBase;
  pid_t fPid = -1;
  int fPort = 0;
  bool fUp = false;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void WriteRandom(const std::string& path, std::int64_t bytes, unsigned seed) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 generator(seed);
  std::vector<std::uint64_t> block(1 << 17);
  for (std::int64_t done = 0; done < bytes;) {
    for (auto& v : block) {
      v = generator();
    }
    const std::int64_t n = std::min<std::int64_t>(bytes - done, 1 << 20);
    out.write(reinterpret_cast<const char*>(block.data()), n);
    done += n;
  }
}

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
        return Run({"lftp", "-c",
                    lftpSettings + "open " + url + "; mget -O " + run + "/b /pub/many/*.dat"}) == 0;
      }));
      treeOurs.push_back(RunScript(
          run + "/c", ScriptHead(port) + "GETTREE /pub/tree/*.* " + run + "/c/tree\r\nDISCONNECT\r\n"));
      treePeer.push_back(Timed([&] {
        return Run({"lftp", "-c", lftpSettings + "open " + url + "; mirror /pub/tree " + run + "/d/tree"}) ==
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
          ftp.SetTransferType(2);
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
    const int exitCode = Run({program, memory + "/memory.ftp"}, &maxRss, memory);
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
