// The file-driven dial-up backend. Its folder holds:
//
//   phonebook.ini    one section per entry, in phone-book order:
//                      UserName=  the stored user name
//                      Password=  the stored password (none stored when missing or empty)
//                      Accept=    the only password the remote side accepts (any when missing)
//                      Dial=      connect (default), fail (the device fails) or never (the dial never ends)
//                      Address=   the connection's IPv4 address (default 10.0.0.<handle>)
//   connections.ini  the connections, kept by the backend: [Connection <handle>] with Entry=, Address= and
//                    State= (dialling or up), and [Handles] Last= the last handle given out
//   calls.log        one line per dial, hang-up and change of stored parameters (never a password)
//
// Several processes may share the folder (the dialer dials, the runner finds the connection): every
// operation holds an exclusive lock on the folder's ".lock" file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/core/Ascii.h"
#include "platform/core/EventLoop.h"
#include "platform/sys/DialUp.h"
#include "platform/sys/Profile.h"

namespace plat {

namespace {

class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    fFd = ::open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fFd >= 0) {
      ::flock(fFd, LOCK_EX);
    }
  }
  ~FolderLock() {
    if (fFd >= 0) {
      ::flock(fFd, LOCK_UN);
      ::close(fFd);
    }
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fFd = -1;
};

class FileDialUpService : public DialUpService {
 public:
  explicit FileDialUpService(std::string folder) : fFolder(std::move(folder)) {
    if (fFolder.empty() || fFolder.back() != '/') {
      fFolder += '/';
    }
  }

  int EnumEntries(std::vector<std::string>& entries) override {
    FolderLock lock(fFolder);
    entries = GetPrivateProfileSectionNames(PhoneBook());
    return 0;
  }

  int EnumConnections(std::vector<DialUpConnectionInfo>& connections) override {
    FolderLock lock(fFolder);
    connections.clear();
    for (const std::string& section : GetPrivateProfileSectionNames(Connections())) {
      DialConnection handle = HandleOf(section);
      if (handle != kNoConnection && Value(Connections(), section, "State") == "up") {
        connections.push_back({handle, Value(Connections(), section, "Entry")});
      }
    }
    return 0;
  }

  int GetIpAddress(DialConnection connection, std::string& address) override {
    FolderLock lock(fFolder);
    std::string section = SectionOf(connection);
    if (!PrivateProfileSectionExists(section, Connections())) {
      return kDialErrorInvalidHandle;
    }
    address = Value(Connections(), section, "State") == "up" ? Value(Connections(), section, "Address") : "";
    return 0;
  }

  int GetEntryDialParams(DialParams& params, bool& passwordSaved) override {
    FolderLock lock(fFolder);
    std::string entry;
    if (!FindEntry(params.entry, entry)) {
      return kDialErrorEntryNotFound;
    }
    params.userName = Value(PhoneBook(), entry, "UserName");
    params.password = Value(PhoneBook(), entry, "Password");
    passwordSaved = !params.password.empty();
    return 0;
  }

  int SetEntryDialParams(const DialParams& params, bool removePassword) override {
    FolderLock lock(fFolder);
    std::string entry;
    if (!FindEntry(params.entry, entry)) {
      return kDialErrorEntryNotFound;
    }
    bool ok = true;
    if (!params.userName.empty()) {
      ok = WritePrivateProfileString(entry, "UserName", params.userName, PhoneBook());
    }
    if (removePassword) {
      ok = DeletePrivateProfileKey(entry, "Password", PhoneBook()) && ok;
    } else if (!params.password.empty()) {
      ok = WritePrivateProfileString(entry, "Password", params.password, PhoneBook()) && ok;
    }
    Log("store " + entry + " user " + params.userName + (removePassword ? " password removed" : ""));
    return ok ? 0 : kDialErrorCannotWritePhoneBook;
  }

  int Dial(const DialParams& params, HWND hwnd, UINT msg, DialConnection& connection) override {
    FolderLock lock(fFolder);
    std::string entry;
    if (!FindEntry(params.entry, entry)) {
      return kDialErrorEntryNotFound;
    }
    connection = NextHandle();
    std::string section = SectionOf(connection);
    std::string mode = Value(PhoneBook(), entry, "Dial");
    Log("dial " + entry + " user " + params.userName);
    WritePrivateProfileString(section, "Entry", entry, Connections());
    WritePrivateProfileString(section, "State", "dialling", Connections());
    PostMessage(hwnd, msg, kDialOpenPort, 0);
    PostMessage(hwnd, msg, kDialConnectDevice, 0);
    if (mode == "never") {
      return 0;
    }
    if (mode == "fail") {
      ErasePrivateProfileSection(section, Connections());
      PostMessage(hwnd, msg, kDialConnectDevice, kDialErrorDeviceFailed);
      return 0;
    }
    PostMessage(hwnd, msg, kDialDeviceConnected, 0);
    PostMessage(hwnd, msg, kDialAuthenticate, 0);
    std::string accept;
    if (GetPrivateProfileValue(entry, "Accept", accept, PhoneBook()) && accept != params.password) {
      ErasePrivateProfileSection(section, Connections());
      PostMessage(hwnd, msg, kDialAuthenticate, kDialErrorAuthentication);
      return 0;
    }
    std::string address = Value(PhoneBook(), entry, "Address");
    if (address.empty()) {
      address = "10.0.0." + std::to_string(connection % 250 + 1);
    }
    WritePrivateProfileString(section, "Address", address, Connections());
    WritePrivateProfileString(section, "State", "up", Connections());
    PostMessage(hwnd, msg, kDialAuthenticated, 0);
    PostMessage(hwnd, msg, kDialConnected, 0);
    return 0;
  }

  int HangUp(DialConnection connection) override {
    FolderLock lock(fFolder);
    std::string section = SectionOf(connection);
    if (!PrivateProfileSectionExists(section, Connections())) {
      return kDialErrorInvalidHandle;
    }
    Log("hangup " + Value(Connections(), section, "Entry"));
    ErasePrivateProfileSection(section, Connections());
    return 0;
  }

  std::string ErrorString(int error) const override { return DialErrorText(error); }

 private:
  std::string PhoneBook() const { return fFolder + "phonebook.ini"; }
  std::string Connections() const { return fFolder + "connections.ini"; }

  static std::string Value(const std::string& file, const std::string& section, const std::string& key) {
    return GetPrivateProfileString(section, key, "", file);
  }
  static std::string SectionOf(DialConnection connection) {
    return "Connection " + std::to_string(connection);
  }
  static DialConnection HandleOf(const std::string& section) {
    static const std::string kPrefix = "Connection ";
    if (section.rfind(kPrefix, 0) != 0) {
      return kNoConnection;
    }
    try {
      return std::stoll(section.substr(kPrefix.size()));
    } catch (...) {
      // a section number that does not read names no connection
      return kNoConnection;
    }
  }

  // The phone book's own spelling of a name that matches without regard to case.
  bool FindEntry(const std::string& name, std::string& entry) const {
    for (const std::string& candidate : GetPrivateProfileSectionNames(PhoneBook())) {
      if (SameAscii(candidate, name)) {
        entry = candidate;
        return true;
      }
    }
    return false;
  }

  DialConnection NextHandle() {
    DialConnection handle = GetPrivateProfileInt("Handles", "Last", 0, Connections()) + 1;
    WritePrivateProfileString("Handles", "Last", std::to_string(handle), Connections());
    return handle;
  }

  void Log(const std::string& line) const {
    std::ofstream log(fFolder + "calls.log", std::ios::app | std::ios::binary);
    log << line << '\n';
  }

  std::string fFolder;
};

}  // namespace

std::unique_ptr<DialUpService> OpenFileDialUpService(const std::string& folder) {
  return std::make_unique<FileDialUpService>(folder);
}

}  // namespace plat
