// Download and upload throughput of TNetFTP against vsftpd on loopback, side by side with curl and lftp
// in active mode, in the same run. Every transfer is byte-compared. Prints the median of the runs per
// client and direction, and TNetFTP's ratio to the better peer.
//
//   bench_ftp [size in MiB, default 1024] [runs, default 3] [download|upload|both, default both]
//             [clients, comma-separated, default TNetFTP,curl,lftp]
//
// The files live on tmpfs (/dev/shm) when there is one, else in $TMPDIR or /tmp.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "network/NetFTP.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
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
        << "write_enable=YES\nanon_upload_enable=YES\nanon_other_write_enable=YES\n"
        << "anon_world_readable_only=NO\nanon_umask=022\nconnect_from_port_20=NO\npasv_enable=YES\n"
        << "port_enable=YES\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\nxferlog_enable=NO\n";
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

}  // namespace

int main(int argc, char** argv) {
  std::int64_t mib = argc > 1 ? std::atoll(argv[1]) : 1024;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string only = argc > 3 ? argv[3] : "both";
  std::string chosen = "," + std::string(argc > 4 ? argv[4] : "TNetFTP,curl,lftp") + ",";
  std::vector<bool> directions;
  for (bool download : {true, false}) {
    if (only == "both" || only == (download ? "download" : "upload")) {
      directions.push_back(download);
    }
  }
  std::string root =
      fs::is_directory("/dev/shm") ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::string base = root + "/ostwick-ftp-bench-" + std::to_string(::getpid());
  fs::create_directories(base + "/local");
  ::chmod(base.c_str(), 0755);
  int status = 0;
  {
    Vsftpd server(base + "/server");
    if (!server.Up()) {
      std::fprintf(stderr, "vsftpd did not start\n");
      fs::remove_all(base);
      return 1;
    }
    std::string source = base + "/local/source.bin";
    {
      std::ofstream out(source, std::ios::binary);
      std::mt19937_64 generator(7);
      std::vector<std::uint64_t> block(1 << 17);
      for (std::int64_t i = 0; i < mib; ++i) {
        for (auto& v : block) {
          v = generator();
        }
        out.write(reinterpret_cast<const char*>(block.data()), 1 << 20);
      }
    }
    fs::copy_file(source, server.Pub() + "/big.bin");
    ::chmod((server.Pub() + "/big.bin").c_str(), 0644);
    std::string port = std::to_string(server.Port());
    std::string url = "ftp://127.0.0.1:" + port + "/pub/";

    using Transfer = std::function<bool(const std::string& local, const std::string& remote)>;
    auto ours = [&](bool download) -> Transfer {
      return [&, download](const std::string& local, const std::string& remote) {
        TNetFTP ftp;
        ftp.SetHost("127.0.0.1");
        ftp.SetPort(server.Port());
        ftp.SetUserID("anonymous");
        ftp.SetPassword("bench@example.test");
        ftp.SetTimeout(60000);
        ftp.Connect();
        ftp.SetTransferType(2);
        if (download) {
          ftp.Download("pub/" + remote, local);
        } else {
          ftp.Upload(local, "pub/" + remote);
        }
        ftp.Disconnect();
        return true;
      };
    };
    auto curl = [&](bool download) -> Transfer {
      return [&, download](const std::string& local, const std::string& remote) {
        std::vector<std::string> args{"curl", "-s", "--ftp-port", "127.0.0.1", "--disable-eprt"};
        if (download) {
          args.insert(args.end(), {"-o", local, url + remote});
        } else {
          args.insert(args.end(), {"-T", local, url + remote});
        }
        return Run(args) == 0;
      };
    };
    auto lftp = [&](bool download) -> Transfer {
      return [&, download](const std::string& local, const std::string& remote) {
        std::string script = "set ftp:passive-mode false; set xfer:clobber on; " +
                             std::string(download ? "get pub/" + remote + " -o " + local
                                                  : "put " + local + " -o pub/" + remote) +
                             "; bye";
        return Run({"lftp", "-u", "anonymous,", "-p", port, "-e", script, "127.0.0.1"}) == 0;
      };
    };
    struct Client {
      const char* name;
      std::function<Transfer(bool)> make;
    } clients[] = {{"TNetFTP", ours}, {"curl", curl}, {"lftp", lftp}};

    std::map<std::string, std::vector<double>> rates;  // "client/direction" -> MiB/s
    for (int run = 0; run < runs; ++run) {
      for (const auto& client : clients) {
        if (chosen.find("," + std::string(client.name) + ",") == std::string::npos) {
          continue;
        }
        for (bool download : directions) {
          std::string name = std::string(client.name) + (download ? "/download" : "/upload");
          std::string local = download ? base + "/local/down-" + client.name + ".bin" : source;
          std::string remote = download ? "big.bin" : std::string("up-") + client.name + ".bin";
          fs::remove(download ? local : server.Pub() + "/" + remote);
          auto start = Clock::now();
          bool ok = false;
          try {
            ok = client.make(download)(local, remote);
          } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
          }
          double seconds = std::chrono::duration<double>(Clock::now() - start).count();
          bool same = ok && SameFiles(download ? local : server.Pub() + "/" + remote, source);
          if (!same) {
            std::fprintf(stderr, "%s: transfer failed or bytes differ\n", name.c_str());
            status = 1;
            continue;
          }
          rates[name].push_back(static_cast<double>(mib) / seconds);
          fs::remove(download ? local : server.Pub() + "/" + remote);
        }
      }
    }
    std::printf("FTP throughput on loopback, %lld MiB on %s, vsftpd, active mode, median of %d runs\n",
                static_cast<long long>(mib), root.c_str(), runs);
    for (bool download : directions) {
      const char* direction = download ? "download" : "upload";
      double ourRate = Median(rates[std::string("TNetFTP/") + direction]);
      double curlRate = Median(rates[std::string("curl/") + direction]);
      double lftpRate = Median(rates[std::string("lftp/") + direction]);
      double best = std::max(curlRate, lftpRate);
      std::printf(
          "%-8s  TNetFTP %8.1f MiB/s   curl %8.1f MiB/s   lftp %8.1f MiB/s   ratio to the better peer %.2f\n",
          direction, ourRate, curlRate, lftpRate, best > 0 ? ourRate / best : 0.0);
    }
  }
  fs::remove_all(base);
  return status;
}
