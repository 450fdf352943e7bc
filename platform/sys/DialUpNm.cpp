// The NetworkManager dial-up backend, through the command-line client `nmcli` in its terse output format:
// phone-book entries are NetworkManager's connection profiles, dialling brings a profile up, hanging up
// takes it down. User names and passwords are the ones of the profile's point-to-point setting (gsm, cdma
// or pppoe); a password given for a dial reaches nmcli through a file of mode 0600 that is removed when the
// dial has ended, never through its command line (so a password is not stored into a profile).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/EventLoop.h"
#include "platform/sys/DialUp.h"
#include "platform/sys/TempFile.h"

// The child gets the caller's environment unchanged, since posix_spawn is handed environ as it
// stands.
extern char** environ;

namespace plat {

namespace {

constexpr int kQueryMs = 15000;      // a listing or a change of a profile
constexpr int kHangUpMs = 60000;     // taking a connection down
// Ten minutes lies well beyond nmcli's own wait, so a dial normally ends through nmcli's exit
// status (3 on its timeout) rather than through this deadline's SIGTERM.
constexpr int kDialMs = 10 * 60000;  // nmcli ends a dial itself after its own wait (90 s by default)
// The cap applies to each of the two streams. Reads past it are still made but discarded, so the
// child never blocks on a full pipe.
constexpr std::size_t kMaxOutput = 4 << 20;

// nmcli's exit statuses.
constexpr int kNmTimeout = 3;
// Exit status 8 is mapped to kDialErrorServiceNotRunning and status 10 to kDialErrorEntryNotFound
// by ErrorOfStatus.
constexpr int kNmNotRunning = 8;
constexpr int kNmNotFound = 10;

// Standard error is gathered only so that its pipe is drained. Handing a RunResult back as an
// NmcliResult slices err away.
struct RunResult : NmcliResult {
  std::string err;
};

// Resetting fd to -1 lets the same descriptor be passed again without a second close.
void Close(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Reads both pipes until they close or the deadline passes; false on the deadline.
bool Drain(int outFd, int errFd, RunResult& result, int timeoutMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int fds[2] = {outFd, errFd};
  std::string* sinks[2] = {&result.out, &result.err};
  // A stream leaves the loop when it reaches end of file or a hard read error, and the loop ends
  // once both have. The child may still be running then, which waitpid in Run covers.
  while (fds[0] >= 0 || fds[1] >= 0) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // The remaining time is recomputed on every pass, so signals and partial reads cannot stretch
    // the overall deadline.
    if (left.count() <= 0) {
      return false;
    }
    pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    int n = ::poll(p, 2, static_cast<int>(left.count()));
    // An interrupted poll returns -1 with EINTR. The revents it leaves behind are then treated as
    // no events, and the loop polls again.
    if (n < 0 && errno != EINTR) {
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR also lead to a read, because that read returning 0 or failing is what
      // marks the stream closed.
      if (fds[i] < 0 || (p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      char buffer[4096];
      ssize_t got = ::read(fds[i], buffer, sizeof buffer);
      // A stream may exceed kMaxOutput by up to one read of 4096 bytes, since the size check comes
      // before the append.
      if (got > 0 && sinks[i]->size() < kMaxOutput) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
        fds[i] = -1;
      }
    }
  }
  return true;
}

// Runs the program (no shell) with standard input from /dev/null and collects its output; ends it after
// timeoutMs. The child's id goes to *pid while it runs, so that another thread can end it.
RunResult Run(const std::vector<std::string>& argv, int timeoutMs, std::atomic<pid_t>* pid = nullptr) {
  RunResult result;
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  // If the first pipe fails, every descriptor is still -1. If the second fails, only outPipe is
  // open, and both ends are closed here.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    Close(outPipe[0]);
    Close(outPipe[1]);
    Close(errPipe[0]);
    return result;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input from /dev/null keeps nmcli from waiting for a prompt answer on the caller's
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t child = -1;
  // args[0] is used as a path, with no PATH search, so argv[0] must be the full program path
  // (FindProgram's result in OpenDialUpService).
  int rc = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must be closed before draining, otherwise the pipes would never report
  // end of file.
  Close(outPipe[1]);
  Close(errPipe[1]);
  if (rc != 0) {
    Close(outPipe[0]);
    Close(errPipe[0]);
    return result;
  }
  result.started = true;
  if (pid != nullptr) {
    pid->store(child);
  }
  // On a timeout the child only gets SIGTERM, and the waitpid below blocks until it actually
  // exits.
  if (!Drain(outPipe[0], errPipe[0], result, timeoutMs)) {
    ::kill(child, SIGTERM);
  }
  Close(outPipe[0]);
  Close(errPipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The id is cleared before the child's status is read, so another thread does not signal a
  // reaped (and possibly reused) id.
  if (pid != nullptr) {
    pid->store(-1);
  }
  // A signal-ended child becomes 128 + signal, for example 143 after SIGTERM, which ErrorOfStatus
  // maps to kDialErrorDeviceFailed.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The fields of a terse line: split at ":" not preceded by a backslash; "\:" and "\\" unescaped.
std::vector<std::string> TerseFields(const std::string& line) {
  // Starting with one empty field makes "" yield [""] and "a:" yield ["a", ""]. "a\:b:c" yields
  // ["a:b", "c"].
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // Any escaped character is kept as it stands, not only ":" and "\". A lone backslash at the
    // end of the line is kept literally.
    if (c == '\\' && i + 1 < line.size()) {
      fields.back() += line[++i];
    } else if (c == ':') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Empty lines, including those left empty after a CR is dropped, are skipped. For example,
// "a\r\n\nb" gives ["a", "b"].
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty()) {
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

// A program that never started counts as kDialErrorCannotStart. Exit statuses without their own
// case, signal endings included, count as kDialErrorDeviceFailed.
int ErrorOfStatus(const NmcliResult& result) {
  if (!result.started) {
    return kDialErrorCannotStart;
  }
  switch (result.status) {
    case 0:
      return 0;
    case kNmTimeout:
      return kDialErrorNoAnswer;
    case kNmNotRunning:
      return kDialErrorServiceNotRunning;
    case kNmNotFound:
      return kDialErrorEntryNotFound;
    default:
      return kDialErrorDeviceFailed;
  }
}

// The point-to-point setting that holds a profile type's user name and password; "" when none.
std::string CredentialSetting(const std::string& type) {
  // Only these three types carry a user name and password here. For every other type the
  // credential calls skip nmcli's settings.
  for (const char* setting : {"gsm", "cdma", "pppoe"}) {
    if (type == setting) {
      return setting;
    }
  }
  return {};
}

// Whether a profile type is a link the dial-up library lists: point-to-point and VPN types, never a local
// network (ethernet, wifi, loopback, bridge, bond, vlan and the like).
bool IsDialUpLinkType(const std::string& type) {
  for (const char* linkType : {"gsm", "cdma", "pppoe", "adsl", "bluetooth", "vpn", "wireguard"}) {
    if (type == linkType) {
      return true;
    }
  }
  return false;
}

struct Profile {
  std::string name;
  std::string uuid;
  std::string type;
};

// A job is shared between the service and its dial thread. pid holds the running nmcli (-1
// otherwise), hungUp silences the final post, and done is set last, after any post.
struct DialJob {
  std::thread thread;
  std::atomic<pid_t> pid{-1};
  std::atomic<bool> hungUp{false};
  std::atomic<bool> done{false};
  DialConnection handle = kNoConnection;
};

class NmcliDialUpService : public DialUpService {
 public:
  NmcliDialUpService(std::string nmcli, NmcliRunner run) : fNmcli(std::move(nmcli)), fRun(std::move(run)) {}

  // Each running dial is marked hung up and its nmcli is sent SIGTERM before the thread is joined.
  // Destruction still waits for every dial thread to end.
  ~NmcliDialUpService() override {
    for (auto& job : fJobs) {
      pid_t pid = job->pid.load();
      if (!job->done && pid > 0) {
        job->hungUp = true;
        ::kill(pid, SIGTERM);
      }
      job->thread.join();
    }
  }

  int EnumEntries(std::vector<std::string>& entries) override {
    std::vector<Profile> profiles;
    // On a failed listing the entries are left empty and the error is returned.
    int error = ListProfiles(false, profiles);
    entries.clear();
    for (const Profile& p : profiles) {
      entries.push_back(p.name);
    }
    return error;
  }

  int EnumConnections(std::vector<DialUpConnectionInfo>& connections) override {
    std::vector<Profile> profiles;
    int error = ListProfiles(true, profiles);
    connections.clear();
    for (const Profile& p : profiles) {
      // Each profile seen gets a handle through HandleOf, so listing connections also gives out
      // handles for later GetIpAddress or HangUp calls.
      connections.push_back({HandleOf(p.uuid), p.name, IsDialUpLinkType(p.type)});
    }
    return error;
  }

  int GetIpAddress(DialConnection connection, std::string& address) override {
    // Only handles that this service instance gave out are known. Handles are not shared with
    // other processes or later instances.
    std::string uuid = UuidOf(connection);
    if (uuid.empty()) {
      return kDialErrorInvalidHandle;
    }
    NmcliResult r = fRun({fNmcli, "-e", "no", "-g", "IP4.ADDRESS", "connection", "show", "uuid", uuid},
                         kQueryMs, nullptr);
    if (int error = ErrorOfStatus(r); error != 0) {
      return error;
    }
    address = r.out.substr(0, r.out.find_first_of("/ |\r\n"));
    return 0;
  }

  int GetEntryDialParams(DialParams& params, bool& passwordSaved) override {
    Profile profile;
    if (int error = FindProfile(params.entry, profile); error != 0) {
      return error;
    }
    params.userName.clear();
    params.password.clear();
    std::string setting = CredentialSetting(profile.type);
    if (!setting.empty()) {
      // A failed read of either setting returns its error and leaves the two values cleared or
      // partly filled.
      if (int error = GetSetting(profile.uuid, setting + ".username", params.userName); error != 0) {
        return error;
      }
      if (int error = GetSetting(profile.uuid, setting + ".password", params.password); error != 0) {
        return error;
      }
    }
    passwordSaved = !params.password.empty();
    return 0;
  }

  int SetEntryDialParams(const DialParams& params, bool removePassword) override {
    Profile profile;
    if (int error = FindProfile(params.entry, profile); error != 0) {
      return error;
    }
    std::string setting = CredentialSetting(profile.type);
    // Profile types without credential settings have nothing to store, which counts as success.
    if (setting.empty()) {
      return 0;
    }
    std::vector<std::string> argv{fNmcli, "connection", "modify", "uuid", profile.uuid};
    std::string stored;
    // The user name is only changed when it reads back differently. If the read fails, the change
    // is skipped without an error.
    if (!params.userName.empty() && GetSetting(profile.uuid, setting + ".username", stored) == 0 &&
        stored != params.userName) {
      argv.insert(argv.end(), {setting + ".username", params.userName});
    }
    // A password is never put on a command line, where every process could read it: it is not stored
    // here, and each dial hands it over in its secrets file.
    if (removePassword && GetSetting(profile.uuid, setting + ".password", stored) == 0 && !stored.empty()) {
      argv.insert(argv.end(), {setting + ".password", ""});
    }
    // Five arguments means no setting was added, so nmcli is not run at all.
    if (argv.size() == 5) {
      return 0;
    }
    return ErrorOfStatus(fRun(argv, kQueryMs, nullptr)) == 0 ? 0 : kDialErrorCannotWritePhoneBook;
  }

  int Dial(const DialParams& params, HWND hwnd, UINT msg, DialConnection& connection) override {
    Profile profile;
    if (int error = FindProfile(params.entry, profile); error != 0) {
      return error;
    }
    std::string secrets;
    std::string setting = CredentialSetting(profile.type);
    // Without a password, or for a type without credentials, nmcli uses whatever the profile
    // itself stores or asks its own secret agent.
    if (!setting.empty() && !params.password.empty()) {
      secrets = WriteSecrets(setting + ".password:" + params.password);
      if (secrets.empty()) {
        return kDialErrorCannotStart;
      }
    }
    std::vector<std::string> argv{fNmcli, "connection", "up", "uuid", profile.uuid};
    if (!secrets.empty()) {
      argv.insert(argv.end(), {"passwd-file", secrets});
    }
    // The handle comes from the profile's UUID, so dialling the same entry twice gives the same
    // handle.
    connection = HandleOf(profile.uuid);
    auto job = std::make_shared<DialJob>();
    job->handle = connection;
    PostMessage(hwnd, msg, kDialOpenPort, 0);
    PostMessage(hwnd, msg, kDialConnectDevice, 0);
    // The thread captures copies of the runner and the arguments, so it touches no member of the
    // service. Only the shared job connects the two.
    job->thread = std::thread([job, argv, secrets, hwnd, msg, run = fRun] {
      NmcliResult r = run(argv, kDialMs, &job->pid);
      if (!secrets.empty()) {
        ::unlink(secrets.c_str());
      }
      // A hung-up dial posts no final message, since the caller has already ended it.
      if (!job->hungUp) {
        int error = ErrorOfStatus(r);
        PostMessage(hwnd, msg, error == 0 ? kDialConnected : kDialConnectDevice, error);
      }
      job->done = true;
    });
    // Finished jobs are joined here and in the destructor only, so the list grows by at most one
    // per dial between reaps.
    ReapJobs();
    fJobs.push_back(job);
    return 0;
  }

  int HangUp(DialConnection connection) override {
    std::string uuid = UuidOf(connection);
    if (uuid.empty()) {
      return kDialErrorInvalidHandle;
    }
    // Every unfinished dial of this handle is marked before its nmcli is signalled. A job whose
    // pid is still -1 is only marked. The profile is then taken down in either case.
    for (auto& job : fJobs) {
      if (job->handle == connection && !job->done) {
        job->hungUp = true;
        if (pid_t pid = job->pid.load(); pid > 0) {
          ::kill(pid, SIGTERM);
        }
      }
    }
    NmcliResult r = fRun({fNmcli, "connection", "down", "uuid", uuid}, kHangUpMs, nullptr);
    return ErrorOfStatus(r);
  }

  std::string ErrorString(int error) const override { return DialErrorText(error); }

 private:
  int ListProfiles(bool activeOnly, std::vector<Profile>& profiles) {
    // "-e yes" keeps a ":" or "\" in a name from splitting the record. TerseFields then undoes
    // that escaping.
    std::vector<std::string> argv{fNmcli, "-t", "-e", "yes", "-f", "NAME,UUID,TYPE", "connection", "show"};
    if (activeOnly) {
      argv.push_back("--active");
    }
    NmcliResult r = fRun(argv, kQueryMs, nullptr);
    if (int error = ErrorOfStatus(r); error != 0) {
      return error;
    }
    for (const std::string& line : Lines(r.out)) {
      std::vector<std::string> f = TerseFields(line);
      // Records with fewer than three fields are skipped instead of failing the listing.
      if (f.size() >= 3) {
        profiles.push_back({f[0], f[1], f[2]});
      }
    }
    return 0;
  }

  int FindProfile(const std::string& name, Profile& profile) {
    std::vector<Profile> profiles;
    if (int error = ListProfiles(false, profiles); error != 0) {
      return error;
    }
    for (const Profile& p : profiles) {
      // The match is exact and case-sensitive, and the first profile with that name wins when
      // names repeat.
      if (p.name == name) {
        profile = p;
        return 0;
      }
    }
    return kDialErrorEntryNotFound;
  }

  int GetSetting(const std::string& uuid, const std::string& field, std::string& value) {
    // "-s" makes nmcli print secrets, which GetEntryDialParams needs for the password. "-e no"
    // leaves the value unescaped.
    NmcliResult r =
        fRun({fNmcli, "-s", "-e", "no", "-g", field, "connection", "show", "uuid", uuid}, kQueryMs, nullptr);
    if (int error = ErrorOfStatus(r); error != 0) {
      return error;
    }
    value = r.out;
    // Only trailing CR and LF characters are stripped, so a value's own blanks survive.
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
      value.pop_back();
    }
    return 0;
  }

  // A file of mode 0600 holding the secret line; its name, or "" when it cannot be written.
  static std::string WriteSecrets(const std::string& line) {
    std::string name = CreateTempFile("dial");
    if (name.empty()) {
      return {};
    }
    std::string text;
    for (char c : line) {
      // Dropping CR and LF keeps the secret on one line of the form "gsm.password:value", so a
      // password cannot add lines to the file.
      if (c != '\r' && c != '\n') {
        text += c;
      }
    }
    text += '\n';
    int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
      ::close(fd);
    }
    if (!ok) {
      ::unlink(name.c_str());
      return {};
    }
    return name;
  }

  DialConnection HandleOf(const std::string& uuid) {
    auto it = fHandles.find(uuid);
    if (it != fHandles.end()) {
      return it->second;
    }
    // Handles are never removed, so the map size plus one is always a new number. They run 1, 2, 3
    // in the order UUIDs are first seen.
    DialConnection handle = static_cast<DialConnection>(fHandles.size()) + 1;
    fHandles[uuid] = handle;
    return handle;
  }

  // Unknown handles, kNoConnection among them, give "", which the callers report as
  // kDialErrorInvalidHandle.
  std::string UuidOf(DialConnection connection) const {
    for (const auto& [uuid, handle] : fHandles) {
      if (handle == connection) {
        return uuid;
      }
    }
    return {};
  }

  // Joins the dials that have ended.
  void ReapJobs() {
    for (auto it = fJobs.begin(); it != fJobs.end();) {
      if ((*it)->done) {
        (*it)->thread.join();
        it = fJobs.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::string fNmcli;
  NmcliRunner fRun;
  std::map<std::string, DialConnection> fHandles;
  std::vector<std::shared_ptr<DialJob>> fJobs;
};

}  // namespace

// Unlike ListProfiles, every line is returned as a record, whatever its number of fields.
std::vector<std::vector<std::string>> ReadNmcliTerse(const std::string& output) {
  std::vector<std::vector<std::string>> records;
  for (const std::string& line : Lines(output)) {
    records.push_back(TerseFields(line));
  }
  return records;
}

std::unique_ptr<DialUpService> OpenNmcliDialUpService(const std::string& nmcliPath) {
  return OpenNmcliDialUpService(
      nmcliPath,
      [](const std::vector<std::string>& argv, int timeoutMs, std::atomic<pid_t>* pid) -> NmcliResult {
        return Run(argv, timeoutMs, pid);
      });
}

std::unique_ptr<DialUpService> OpenNmcliDialUpService(const std::string& nmcliPath, NmcliRunner run) {
  return std::make_unique<NmcliDialUpService>(nmcliPath, std::move(run));
}

}  // namespace plat
