// Helpers shared by the transfer benchmarks: running peers, comparing files, a vsftpd on loopback (started
// with the tests' server-process helper).
#pragma once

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
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ServerProcess.h"

// Declared so that posix_spawnp can hand the benchmark's own environment to each child.
extern char** environ;

namespace bench {

namespace fs = std::filesystem;

// Runs a program; its exit status, and its peak resident memory in KiB when asked.
inline int RunProgram(const std::vector<std::string>& argv, long* maxRssKiB = nullptr,
                      const std::string& folder = "") {
  // The pointers point into the caller's strings, so argv must stay alive until the spawn returns;
  // the list ends with the null pointer execve-style calls need.
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output and error go to /dev/null, so a peer's chatter never mixes with
  // the benchmark's printed table.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) {
    // With an empty folder the child starts in the current directory.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn gives -1, the same value as a child that did not exit normally, and the memory
  // figure is left untouched.
  if (rc != 0) {
    return -1;
  }
  int status = 0;
  rusage usage{};
  // wait4 blocks until this child ends and fills usage for it alone; on Linux ru_maxrss is counted
  // in KiB.
  wait4(pid, &status, 0, &usage);
  if (maxRssKiB != nullptr) {
    *maxRssKiB = usage.ru_maxrss;
  }
  // A child killed by a signal also yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Compares two files in 1 MiB chunks; a length difference shows as unequal gcounts, e.g. a 1 MiB
// file against a 1 MiB + 1 byte file: the first pass matches, the second reads 0 against 1 and
// returns false.
inline bool SameFiles(const std::string& a, const std::string& b) {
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
  // Equal only if both streams ran out on the same pass, as for two 2.5 MiB files read as 1, 1 and
  // 0.5 MiB.
  return !x && !y;
}

// Each regular file under a must match, byte for byte, the file at the same relative path under b;
// a missing counterpart fails in SameFiles because only one stream opens.
inline bool SameTrees(const std::string& a, const std::string& b) {
  std::size_t count = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(a)) {
    if (entry.is_regular_file()) {
      ++count;
      if (!SameFiles(entry.path().string(), (fs::path(b) / fs::relative(entry.path(), a)).string())) {
        return false;
      }
    }
  }
  // Since every file of a was found in b, equal counts mean b holds no extra files; directories
  // are not counted.
  std::size_t other = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(b)) {
    other += entry.is_regular_file() ? 1 : 0;
  }
  return count == other;
}

// The zeroed address has port 0, so bind lets the kernel choose a free loopback port, read back by
// getsockname before the socket closes.
inline int FreePort() {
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

// True when something accepts a connection on the loopback port.
inline bool CanConnect(int port) {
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
    // pub is the anonymous write area under the FTP root; empty serves as the secure_chroot_dir.
    fs::create_directories(base + "/root/pub");
    fs::create_directories(base + "/empty");
    ::chmod((base + "/root").c_str(), 0755);
    ::chmod((base + "/root/pub").c_str(), 0777);
    // When the system has an ftp user, pub is handed to it so anonymous sessions can write there;
    // a chown failure is only reported.
    if (passwd* ftp = ::getpwnam("ftp")) {
      if (::chown((base + "/root/pub").c_str(), ftp->pw_uid, ftp->pw_gid) != 0) {
        std::perror("chown");
      }
    }
    // The port must be known before the configuration is written, since listen_port fixes it.
    fPort = FreePort();
    // background=NO keeps vsftpd in the foreground, so the server-process helper holds the real
    // server process.
    std::ofstream(base + "/vsftpd.conf")
        << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << fPort << "\n"
        << "background=NO\nanonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
        << "anon_root=" << base << "/root\nsecure_chroot_dir=" << base << "/empty\n"
        << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
        << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
        << "connect_from_port_20=NO\npasv_enable=YES\nport_enable=YES\nseccomp_sandbox=NO\nisolate=NO\n"
        << "isolate_network=NO\nxferlog_enable=NO\nmax_per_ip=0\nmax_clients=0\n";
    // Up only when the process started and its greeting arrived on the chosen port within the
    // 20000 wait.
    fUp = fServer.Start({"/usr/sbin/vsftpd", base + "/vsftpd.conf"}) &&
          fServer.WaitForGreeting(fPort, "", 20000) == testsupport::ServerProcess::Wait::Up;
  }
  bool Up() const { return fUp; }
  int Port() const { return fPort; }
  std::string Pub() const { return fBase + "/root/pub"; }

 private:
  std::string fBase;
  int fPort = 0;
  testsupport::ServerProcess fServer;
  bool fUp = false;
};

// Sorts its own copy; with an even count it takes the upper middle value, e.g. {1, 2, 3, 4} gives
// 3, and an empty list gives 0.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The content depends only on the seed, so the same seed and size rebuild the same file, and a
// shorter file is a prefix of a longer one with the same seed.
inline void WriteRandom(const std::string& path, std::int64_t bytes, unsigned seed) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 generator(seed);
  // 2^17 words of 8 bytes make a 1 MiB block, refilled with fresh numbers on every pass.
  std::vector<std::uint64_t> block(1 << 17);
  for (std::int64_t done = 0; done < bytes;) {
    for (auto& v : block) {
      v = generator();
    }
    // The last pass writes only the remainder, e.g. 2.5 MiB goes out as 1, 1 and 0.5 MiB.
    const std::int64_t n = std::min<std::int64_t>(bytes - done, 1 << 20);
    out.write(reinterpret_cast<const char*>(block.data()), n);
    done += n;
  }
}

}  // namespace bench
