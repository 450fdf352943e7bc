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

#include "network/ftp/NetFTP.h"

#include "bench/support/BenchSupport.h"

namespace {

namespace fs = std::filesystem;
using bench::CanConnect;
using bench::FreePort;
using bench::Median;
using bench::SameFiles;
using bench::Vsftpd;
using Clock = std::chrono::steady_clock;

}  // namespace

// Arguments are positional, so giving a client list needs the size, runs and direction arguments
// before it.
int main(int argc, char** argv) {
  std::int64_t mib = argc > 1 ? std::atoll(argv[1]) : 1024;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::string only = argc > 3 ? argv[3] : "both";
  // The list is wrapped in commas so that a lookup of ",name," matches only whole names: in
  // ",TNetFTP,curl,lftp," the name curl is found, while a part of a name such as url is not.
  std::string chosen = "," + std::string(argc > 4 ? argv[4] : "TNetFTP,curl,lftp") + ",";
  std::vector<bool> directions;
  // Downloads come before uploads in each run, and an unknown direction word leaves the list
  // empty, so nothing is transferred.
  for (bool download : {true, false}) {
    if (only == "both" || only == (download ? "download" : "upload")) {
      directions.push_back(download);
    }
  }
  // Files go to tmpfs when there is one, else to TMPDIR or /tmp.
  std::string root =
      fs::is_directory("/dev/shm") ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  // The process id in the folder name keeps two runs at the same time apart.
  std::string base = root + "/ostwick-ftp-bench-" + std::to_string(::getpid());
  fs::create_directories(base + "/local");
  ::chmod(base.c_str(), 0755);
  // Becomes 1 when any transfer fails or differs, but the remaining transfers still run and the
  // report is still printed.
  int status = 0;
  {
    // Declared inside the block, so the server goes out of scope before the folder is removed at
    // the end.
    Vsftpd server(base + "/server");
    if (!server.Up()) {
      std::fprintf(stderr, "vsftpd did not start\n");
      fs::remove_all(base);
      return 1;
    }
    std::string source = base + "/local/source.bin";
    {
      std::ofstream out(source, std::ios::binary);
      // A fixed seed writes the same bytes on each run; a block of 1 << 17 eight-byte values is
      // exactly 1 MiB, written mib times.
      std::mt19937_64 generator(7);
      std::vector<std::uint64_t> block(1 << 17);
      for (std::int64_t i = 0; i < mib; ++i) {
        for (auto& v : block) {
          v = generator();
        }
        out.write(reinterpret_cast<const char*>(block.data()), 1 << 20);
      }
    }
    // The server's copy is what every download fetches, while source stays the reference that
    // every transfer in either direction is compared with.
    fs::copy_file(source, server.Pub() + "/big.bin");
    ::chmod((server.Pub() + "/big.bin").c_str(), 0644);
    std::string port = std::to_string(server.Port());
    std::string url = "ftp://127.0.0.1:" + port + "/pub/";

    using Transfer = std::function<bool(const std::string& local, const std::string& remote)>;
    auto ours = [&](bool download) -> Transfer {
      // The direction is captured by value because the outer parameter ends with the outer call;
      // server lives for the whole block and is taken by reference.
      return [&, download](const std::string& local, const std::string& remote) {
        TNetFTP ftp;
        ftp.SetHost("127.0.0.1");
        ftp.SetPort(server.Port());
        ftp.SetUserID("anonymous");
        ftp.SetPassword("bench@example.test");
        ftp.SetTimeout(60000);
        ftp.Connect();
        ftp.SetTransferType(kTypeBinary);
        if (download) {
          ftp.Download("pub/" + remote, local);
        } else {
          ftp.Upload(local, "pub/" + remote);
        }
        ftp.Disconnect();
        // Always answers true: a failure shows as an exception, caught by the loop, or as bytes
        // that differ.
        return true;
      };
    };
    auto curl = [&](bool download) -> Transfer {
      return [&, download](const std::string& local, const std::string& remote) {
        // --ftp-port puts curl in active mode on loopback, and --disable-eprt makes it use PORT
        // rather than EPRT.
        std::vector<std::string> args{"curl", "-s", "--ftp-port", "127.0.0.1", "--disable-eprt"};
        if (download) {
          args.insert(args.end(), {"-o", local, url + remote});
        } else {
          args.insert(args.end(), {"-T", local, url + remote});
        }
        return bench::RunProgram(args) == 0;
      };
    };
    auto lftp = [&](bool download) -> Transfer {
      return [&, download](const std::string& local, const std::string& remote) {
        // Passive mode off gives active mode like the other clients, and clobber lets get
        // overwrite a local file.
        std::string script = "set ftp:passive-mode false; set xfer:clobber on; " +
                             std::string(download ? "get pub/" + remote + " -o " + local
                                                  : "put " + local + " -o pub/" + remote) +
                             "; bye";
        return bench::RunProgram({"lftp", "-u", "anonymous,", "-p", port, "-e", script, "127.0.0.1"}) == 0;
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
          // Downloads land in a file of each client's own, and uploads read source and land on the
          // server as up-<client>.bin.
          std::string local = download ? base + "/local/down-" + client.name + ".bin" : source;
          std::string remote = download ? "big.bin" : std::string("up-") + client.name + ".bin";
          // The target is removed first so that a file left from an earlier run cannot pass the
          // byte comparison.
          fs::remove(download ? local : server.Pub() + "/" + remote);
          auto start = Clock::now();
          bool ok = false;
          try {
            ok = client.make(download)(local, remote);
          } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
          }
          // The time includes connecting, and for curl and lftp also starting their process.
          double seconds = std::chrono::duration<double>(Clock::now() - start).count();
          bool same = ok && SameFiles(download ? local : server.Pub() + "/" + remote, source);
          if (!same) {
            std::fprintf(stderr, "%s: transfer failed or bytes differ\n", name.c_str());
            status = 1;
            continue;
          }
          // The rate is MiB per second; for example, 1024 MiB in 2 s gives 512.
          rates[name].push_back(static_cast<double>(mib) / seconds);
          fs::remove(download ? local : server.Pub() + "/" + remote);
        }
      }
    }
    std::printf("FTP throughput on loopback, %lld MiB on %s, vsftpd, active mode, median of %d runs\n",
                static_cast<long long>(mib), root.c_str(), runs);
    for (bool download : directions) {
      const char* direction = download ? "download" : "upload";
      // A client that was not chosen, or never succeeded, has no rates in the map.
      double ourRate = Median(rates[std::string("TNetFTP/") + direction]);
      double curlRate = Median(rates[std::string("curl/") + direction]);
      double lftpRate = Median(rates[std::string("lftp/") + direction]);
      // When the better peer's median is not above zero, the ratio is printed as 0.
      double best = std::max(curlRate, lftpRate);
      std::printf(
          "%-8s  TNetFTP %8.1f MiB/s   curl %8.1f MiB/s   lftp %8.1f MiB/s   ratio to the better peer %.2f\n",
          direction, ourRate, curlRate, lftpRate, best > 0 ? ourRate / best : 0.0);
    }
  }
  // Removes the local files and the server's folder alike.
  fs::remove_all(base);
  return status;
}
