// The dial-up service: phone-book entries, active connections, dialling and hanging up, with the calling
// conventions of the remote-access library the dial-up component was written against (error numbers as
// results, dial states posted to a window).
//
// Three backends stand behind one interface, chosen when a service is opened:
// - a file-driven phone book in the folder named by VANTOREL_DIALUP_DIR (for tests; see DialUpFile.cpp);
// - NetworkManager through its command-line client `nmcli` when it is found on PATH: phone-book entries
//   are its connections, dialling brings a connection up and hanging up takes it down;
// - none: the service is "missing", as on a machine without dial-up networking.
//
// Dialling is asynchronous: Dial returns at once and the progress arrives as messages posted to the given
// window, wParam the dial state and lParam an error number (0 none). The last message of a dial is either
// kDialConnected without error or a message with an error. Everything but those posts runs on the caller's
// thread; a backend may wait for a dial on a worker thread of its own, which only posts.
//
// Passwords are handed to the backend and never written to any log.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace plat {

// A connection handle; kNoConnection is none.
using DialConnection = std::int64_t;
inline constexpr DialConnection kNoConnection = -1;

// Dial states.
inline constexpr int kDialOpenPort = 0;
inline constexpr int kDialConnectDevice = 2;
inline constexpr int kDialDeviceConnected = 3;
inline constexpr int kDialAllDevicesConnected = 4;
inline constexpr int kDialAuthenticate = 5;
inline constexpr int kDialAuthenticated = 14;
inline constexpr int kDialStartAuthentication = 19;
inline constexpr int kDialLogonNetwork = 21;
inline constexpr int kDialConnected = 8192;

// Error numbers of the service.
inline constexpr int kDialErrorCannotOpenPhoneBook = 621;
inline constexpr int kDialErrorEntryNotFound = 623;
inline constexpr int kDialErrorCannotWritePhoneBook = 624;
inline constexpr int kDialErrorInvalidHandle = 6;
inline constexpr int kDialErrorDeviceFailed = 651;
inline constexpr int kDialErrorNoAnswer = 678;
inline constexpr int kDialErrorAuthentication = 691;
inline constexpr int kDialErrorServiceNotRunning = 711;
inline constexpr int kDialErrorCannotStart = 756;

struct DialUpConnectionInfo {
  DialConnection handle = kNoConnection;
  std::string entry;
  // A point-to-point or VPN link, as the dial-up library lists them (a modem, mobile, PPPoE, Bluetooth
  // dial-up or VPN link); false for local networks (Ethernet, Wi-Fi, loopback, bridges), which count only
  // when they are the entry itself.
  bool dialUpLink = true;
};

struct DialParams {
  std::string entry;
  std::string userName;
  std::string password;
};

class DialUpService {
 public:
  virtual ~DialUpService() = default;

  // The entry names in phone-book order, or an error number.
  virtual int EnumEntries(std::vector<std::string>& entries) = 0;
  // The active connections (any number), or an error number.
  virtual int EnumConnections(std::vector<DialUpConnectionInfo>& connections) = 0;
  // The IPv4 address of an active connection ("" while it has none), or an error number.
  virtual int GetIpAddress(DialConnection connection, std::string& address) = 0;
  // The entry's stored user name and password; passwordSaved tells whether a password is stored.
  virtual int GetEntryDialParams(DialParams& params, bool& passwordSaved) = 0;
  // Stores the user name (when not empty) and, unless removePassword, the password for the entry;
  // removePassword removes a stored password.
  virtual int SetEntryDialParams(const DialParams& params, bool removePassword) = 0;
  // Starts dialling the entry; progress is posted to hwnd with message msg. The handle is valid at once
  // (a hang-up of it stops the dial).
  virtual int Dial(const DialParams& params, HWND hwnd, UINT msg, DialConnection& connection) = 0;
  // Ends a connection or a dial in progress.
  virtual int HangUp(DialConnection connection) = 0;
  // The text of an error number; "" when the service has none for it.
  virtual std::string ErrorString(int error) const = 0;
};

// The service of this machine (see above), or null when dial-up networking is missing.
std::unique_ptr<DialUpService> OpenDialUpService();

// The text shown for a dial state; "" for states without one.
std::string DialStateText(int state);
// The service's own text of an error number; "" when it has none.
std::string DialErrorText(int error);

// Backends, for OpenDialUpService and tests.
std::unique_ptr<DialUpService> OpenFileDialUpService(const std::string& folder);
std::unique_ptr<DialUpService> OpenNmcliDialUpService(const std::string& nmcliPath);

// One run of nmcli as the nmcli backend reads it: whether the program started, its exit status (128 + the
// signal that ended it) and its standard output.
struct NmcliResult {
  bool started = false;
  int status = -1;
  std::string out;
};
// Runs nmcli (argv[0] is the program) for at most timeoutMs; *pid (when given) holds the running child's
// id meanwhile, so that another thread can end it.
using NmcliRunner =
    std::function<NmcliResult(const std::vector<std::string>& argv, int timeoutMs, std::atomic<pid_t>* pid)>;
// The nmcli backend with nmcli's runs made by `run` in place of the program's (a fuzz target answers for
// it).
std::unique_ptr<DialUpService> OpenNmcliDialUpService(const std::string& nmcliPath, NmcliRunner run);

// The records of nmcli's terse output (-t): one per line that is not empty (a CR before the LF dropped),
// its fields split at each ":" that no backslash escapes, "\:" and "\\" read as ":" and "\".
std::vector<std::vector<std::string>> ReadNmcliTerse(const std::string& output);

}  // namespace plat
