/*
 * Starts FTP servers as child processes for tests and reads back what they received. FtpTestServer
 * launches the Python script with port 0 and takes the port it reports. The real daemons derive
 * from FtpDaemon, whose Start picks a free loopback port, calls the subclass's callback to write a
 * configuration and give a command line, and waits for the greeting, trying another port when the
 * daemon ends at start. Each subclass constructor prepares folders and identities first, then
 * calls Start once. Files to serve go through PutServerFile with wide permissions, so whichever
 * user the daemon runs as can use them.
 */
#include "tests/support/FtpServers.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
// Bound in milliseconds, for each start attempt, on waiting for a server to report its port or to
// greet.
constexpr int kStartMs = 20000;

}  // namespace

// True only when the interpreter exists and importing pyftpdlib in it exits with status 0; a
// failed spawn or wait gives false.
bool HavePyftpdlib() {
  if (::access(kPython, X_OK) != 0) {
    return false;
  }
  pid_t pid = SpawnProgram({kPython, "-c", "import pyftpdlib"}, nullptr);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HaveVsftpd() {
  // Both the program and the system user "ftp" must exist; the vsftpd constructor hands the pub
  // folder to that user.
  return ::access(kVsftpd, X_OK) == 0 && ::getpwnam("ftp") != nullptr;
}

// ---- The scriptable test server ------------------------------------------------------------------------

FtpTestServer::FtpTestServer(const Options& options) {
  // Without the module nothing is spawned; fStarted stays false and fError says why.
  if (!HavePyftpdlib()) {
    fError = "python3-pyftpdlib is not installed (tools/setup installs it)";
    return;
  }
  ::mkdir(Root().c_str(), 0755);
  // The server takes a free port itself and names it, so that no other test can take it in between.
  std::vector<std::string> argv{kPython,  SourceDir() + "/tools/ftpserver/ftpserver.py",
                                "--port", "0",
                                "--root", Root(),
                                "--log",  fDir.File("commands.log")};
  // Each user becomes its own --user pair, in the order given.
  for (const auto& user : options.users) {
    argv.push_back("--user");
    argv.push_back(user);
  }
  if (options.anonymous) {
    argv.push_back("--anonymous");
  }
  for (const auto& fault : options.faults) {
    argv.push_back("--fault");
    argv.push_back(fault);
  }
  // Only a positive port from ReadyPort counts as started; otherwise the server's first line of
  // output goes into fError.
  if (!fServer.Start(argv, ServerProcess::Output::Pipe)) {
    fError = "cannot start the test server";
    return;
  }
  fPort = fServer.ReadyPort(kStartMs);
  fStarted = fPort > 0;
  if (!fStarted) {
    fError = "the test server did not come up: " + fServer.FirstLine();
  }
}

FtpTestServer::~FtpTestServer() = default;

std::string FtpTestServer::CommandLog() const {
  return ReadFile(fDir.File("commands.log"));
}

// ---- What the daemons share -----------------------------------------------------------------------------

std::string UnpackedServers() {
  // An unset or empty OSTWICK_TEST_SERVERS falls back to the fixed folder.
  const char* folder = std::getenv("OSTWICK_TEST_SERVERS");
  return folder != nullptr && *folder != '\0' ? folder : "/opt/ostwick-test-servers";
}

FtpDaemon::~FtpDaemon() = default;

void FtpDaemon::Start(const std::string& name, const std::string& banner,
                      const std::function<std::vector<std::string>(int port)>& commandFor) {
  // Up to five attempts, each on a newly picked port; only an end at start leads to another
  // attempt.
  for (int attempt = 0; attempt < 5 && !fStarted; ++attempt) {
    fPort = FreeLoopbackPort();
    // A failed spawn ends all attempts at once, since another port would not change it.
    if (!fServer.Start(commandFor(fPort), ServerProcess::Output::File, fDir.File(name + ".out"))) {
      fError = "cannot start " + name;
      return;
    }
    switch (fServer.WaitForGreeting(fPort, banner, kStartMs)) {
      case ServerProcess::Wait::Up:
        fStarted = true;
        fError.clear();
        return;
      // If all five attempts end this way, fError keeps the last reason and fStarted stays false.
      case ServerProcess::Wait::Ended:
        fError = name + " ended at start: " + ReadFile(fDir.File(name + ".out"));
        break;  // most likely its port was taken after we picked it: another one
      case ServerProcess::Wait::TimedOut:
        // A daemon that neither greets nor ends is stopped and not tried again.
        fServer.Stop();
        fError = name + " did not come up";
        return;
    }
  }
}

std::string PutServerFile(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder + "/" + name;
  // Makes each parent folder of name in turn: for "a/b/c.txt" it makes folder/a, then folder/a/b;
  // mkdir fails on an existing folder, and chmod still applies to it.
  for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    // chmod follows mkdir because mkdir's mode is reduced by the umask, while chmod sets the bits
    // exactly.
    const std::string made = folder + "/" + name.substr(0, slash);
    ::mkdir(made.c_str(), 0777);
    ::chmod(made.c_str(), 0777);
  }
  // Written in binary so the bytes reach the file unchanged; an existing file is truncated and
  // replaced.
  std::ofstream(path, std::ios::binary) << bytes;
  ::chmod(path.c_str(), 0666);
  return path;
}

// ---- vsftpd --------------------------------------------------------------------------------------------

std::string VsftpdServer::Root() const {
  return fDir.File("root");
}
std::string VsftpdServer::Pub() const {
  return fDir.File("root/pub");
}

VsftpdServer::VsftpdServer() {
  if (!HaveVsftpd()) {
    fError = "vsftpd is not installed (tools/setup installs it)";
    return;
  }
  // Looked up again for its ids; HaveVsftpd already required this user to exist.
  passwd* ftp = ::getpwnam("ftp");
  ::mkdir(Root().c_str(), 0755);
  ::mkdir(Pub().c_str(), 0777);
  ::mkdir(fDir.File("empty").c_str(), 0755);
  // When the folder cannot be given to ftp, as when the tests do not run as root, it is left
  // writable by every user instead.
  if (ftp != nullptr && ::chown(Pub().c_str(), ftp->pw_uid, ftp->pw_gid) != 0) {
    ::chmod(Pub().c_str(), 0777);
  }
  // The callback runs once per attempt and rewrites vsftpd.conf with that attempt's port;
  // capturing this holds because Start returns before the constructor does.
  Start("vsftpd", "vsftpd test server", [this](int port) -> std::vector<std::string> {
    const std::string config = fDir.File("vsftpd.conf");
    std::ofstream out(config);
    out << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port << "\n"
        << "background=NO\nanonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
        << "anon_root=" << Root() << "\nsecure_chroot_dir=" << fDir.File("empty") << "\n"
        << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
        << "anon_other_write_enable=YES\nanon_world_readable_only=NO\nanon_umask=022\n"
        << "connect_from_port_20=NO\npasv_enable=NO\nport_enable=YES\nseccomp_sandbox=NO\n"
        << "isolate=NO\nisolate_network=NO\nuse_localtime=NO\n"
        << "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\nvsftpd_log_file="
        << fDir.File("protocol.log") << "\n"
        << "max_clients=0\nmax_per_ip=0\nhide_ids=NO\ncheck_shell=NO\nftpd_banner=vsftpd test server\n";
    if (::geteuid() != 0) {
      // Run by another user, vsftpd can neither change its identity nor keep the login inside Root():
      // the login starts there, and PWD names it as it is.
      out << "run_as_launching_user=YES\n";
    }
    // vsftpd takes the configuration file as its only argument.
    return {kVsftpd, config};
  });
}

VsftpdServer::~VsftpdServer() = default;

// Lines of the protocol log: ... FTP command: Client "127.0.0.1", "RETR a.txt"
std::vector<std::string> VsftpdServer::Commands() const {
  std::vector<std::string> commands;
  std::istringstream log(ReadFile(fDir.File("protocol.log")));
  const std::string marker = "FTP command: Client \"";
  for (std::string line; std::getline(log, line);) {
    const std::size_t at = line.find(marker);
    const std::size_t open = at == std::string::npos ? at : line.find("\", \"", at + marker.size());
    if (open != std::string::npos && line.size() >= open + 4 && line.back() == '"') {
      commands.push_back(line.substr(open + 4, line.size() - open - 5));
    }
  }
  return commands;
}

std::string VsftpdServer::PutFile(const std::string& name, const std::string& bytes) const {
  return PutServerFile(Pub(), name, bytes);
}

// ---- Daemons with a login -------------------------------------------------------------------------------

LoginFtpDaemon::LoginFtpDaemon() {
  // The login takes the test user's identity, except under root, where it takes that of "nobody"
  // if that user exists; otherwise it keeps root's ids.
  fUid = ::getuid();
  fGid = ::getgid();
  if (fUid == 0) {
    if (const passwd* nobody = ::getpwnam("nobody")) {
      fUid = nobody->pw_uid;
      fGid = nobody->pw_gid;
    }
  }
  // The daemon's user reaches the served folder through this one.
  ::chmod(fDir.Path().c_str(), 0755);
  ::mkdir(Root().c_str(), 0777);
  ::chmod(Root().c_str(), 0777);
}

LoginFtpDaemon::~LoginFtpDaemon() = default;

std::string LoginFtpDaemon::Root() const {
  return fDir.File("root");
}

std::string LoginFtpDaemon::PutFile(const std::string& name, const std::string& bytes) const {
  return PutServerFile(Root(), name, bytes);
}

// A fixed crypt-format hash, written into the password files of both proftpd and pure-ftpd.
const char* LoginFtpDaemon::LoginHash() {
  return "$6$ostwick$WRNPVH2sv7/dmK05TAX5JF7.TG4y9bBSWVh0XTgCSqdQLKxnUnzfAy03ch5cmtBHl.3N4weq/tP8/8AW2IhU50";
}

// ---- proftpd -------------------------------------------------------------------------------------------

ProftpdServer::ProftpdServer() {
  // proftpd runs from the unpacked package's tree, not from the system's folders.
  const std::string program = UnpackedServers() + "/root/usr/sbin/proftpd";
  if (::access(program.c_str(), X_OK) != 0) {
    fError = "proftpd is not unpacked in " + UnpackedServers() + " (tools/setup unpacks it)";
    return;
  }
  // The names of the login's user and group go into proftpd.conf as User and Group, so both ids
  // must resolve to names.
  const passwd* user = ::getpwuid(LoginUid());
  const group* grp = ::getgrgid(LoginGid());
  if (user == nullptr || grp == nullptr) {
    fError = "the login's user or group has no name";
    return;
  }
  {
    // Fields in passwd order: name, hash, uid, gid, an empty comment, home Root() and shell; the
    // temporary stream is closed at the end of the statement, before chmod and before proftpd
    // reads the file.
    std::ofstream(fDir.File("passwd"))
        << "user:" << LoginHash() << ":" << LoginUid() << ":" << LoginGid() << "::" << Root() << ":/bin/sh\n";
    ::chmod(fDir.File("passwd").c_str(), 0600);
  }
  // Captures program, user and grp by reference; these locals stay valid because Start calls the
  // callback only while the constructor runs.
  Start("proftpd", "proftpd test server", [&](int port) -> std::vector<std::string> {
    const std::string config = fDir.File("proftpd.conf");
    std::ofstream out(config);
    out << "ServerType standalone\nServerName \"proftpd test server\"\n"
        << "ServerIdent on \"proftpd test server\"\nDefaultAddress 127.0.0.1\nSocketBindTight on\n"
        << "UseIPv6 off\nPort " << port << "\nUser " << user->pw_name << "\nGroup " << grp->gr_name << "\n"
        << "PidFile " << fDir.File("proftpd.pid") << "\nScoreboardFile " << fDir.File("proftpd.scoreboard")
        << "\nDelayTable none\nWtmpLog off\nUseReverseDNS off\nUseFtpUsers off\nRequireValidShell off\n"
        << "AuthOrder mod_auth_file.c\nAuthUserFile " << fDir.File("passwd") << "\n"
        << "<IfModule mod_auth_pam.c>\nAuthPAM off\n</IfModule>\n"
        << "<IfModule mod_delay.c>\nDelayEngine off\n</IfModule>\n"
        << "<IfModule mod_ctrls.c>\nControlsEngine off\n</IfModule>\n"
        << "AllowOverwrite on\nUmask 022\nTransferLog none\nSystemLog " << fDir.File("system.log") << "\n"
        << "LogFormat commands \"%r\"\nExtendedLog " << fDir.File("commands.log") << " ALL commands\n"
        << (::getuid() == 0 ? "DefaultRoot ~\n" : "");
    // -n keeps proftpd in the foreground, so the process ServerProcess watches is the daemon
    // itself; -c names the file just written.
    return {program, "-n", "-q", "-c", config};
  });
}

ProftpdServer::~ProftpdServer() = default;

// Each line of the ExtendedLog is taken as it is; the configured format writes one request line
// per command.
std::vector<std::string> ProftpdServer::Commands() const {
  std::vector<std::string> commands;
  std::istringstream log(ReadFile(fDir.File("commands.log")));
  for (std::string line; std::getline(log, line);) {
    commands.push_back(line);
  }
  return commands;
}

// ---- pure-ftpd -----------------------------------------------------------------------------------------

bool PureFtpdServer::Available(std::string* reason, bool* toolMissing) {
  *toolMissing = false;
  // The program is checked first, so toolMissing is true only when it is absent; when the user is
  // not root the answer is false with toolMissing false.
  if (::access((UnpackedServers() + "/root/usr/sbin/pure-ftpd").c_str(), X_OK) != 0) {
    *toolMissing = true;
    *reason = "pure-ftpd is not unpacked in " + UnpackedServers() + " (tools/setup unpacks it)";
    return false;
  }
  if (::geteuid() != 0) {
    *reason = "pure-ftpd takes the identity of its login and needs root to start";
    return false;
  }
  return true;
}

PureFtpdServer::PureFtpdServer(const Options& options) {
  bool toolMissing = false;
  // Available writes its reason directly into fError.
  if (!Available(&fError, &toolMissing)) {
    return;
  }
  const std::string root = UnpackedServers() + "/root";
  // The login's home ends in "/./": pure-ftpd keeps it inside.
  std::ofstream(fDir.File("pureftpd.passwd")) << "user:" << LoginHash() << ":" << LoginUid() << ":"
                                              << LoginGid() << "::" << Root() << "/./::::::::::::\n";
  // Turns the text login file into the database that --login names below; the daemon is not
  // started unless pure-pw exits with 0.
  const pid_t made = SpawnProgram(
      {root + "/usr/bin/pure-pw", "mkdb", fDir.File("pureftpd.pdb"), "-f", fDir.File("pureftpd.passwd")},
      nullptr);
  int status = 0;
  if (made <= 0 || ::waitpid(made, &status, 0) != made || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fError = "pure-pw could not make the login's database";
    return;
  }
  // Captures root and options by reference; Start calls this only while the constructor runs.
  Start("pure-ftpd", "Pure-FTPd", [&](int port) -> std::vector<std::string> {
    std::vector<std::string> argv{root + "/usr/sbin/pure-ftpd",
                                  "--bind",
                                  "127.0.0.1," + std::to_string(port),
                                  "--login",
                                  "puredb:" + fDir.File("pureftpd.pdb"),
                                  "--noanonymous",
                                  "--dontresolve",
                                  "--ipv4only",
                                  "--minuid",
                                  "1",
                                  "--pidfile",
                                  fDir.File("pure-ftpd.pid")};
    // A quota is passed only when it is positive; the megabytes follow "100000:" in the --quota
    // value.
    if (options.quotaMegabytes > 0) {
      argv.insert(argv.end(), {"--quota", "100000:" + std::to_string(options.quotaMegabytes)});
    }
    return argv;
  });
}

PureFtpdServer::~PureFtpdServer() = default;

}  // namespace testsupport
