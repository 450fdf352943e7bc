/*
 * Reports system facts: a fixed colour depth, the kernel's minor version parsed from the uname
 * release text, and the user's name from the password database, falling back to the login name.
 */
#include "components/fills/flxsysinf.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

#include "components/fills/flxconsts.h"
#include "framework/rtl/Resources.h"

namespace {

// The name buffer of the user-name query holds 63 characters.
constexpr std::size_t kMaxUserName = 63;

bool FromPasswordDatabase(std::string& name) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // When sysconf reports no limit, 16384 bytes are used.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // An error, no entry, or an empty name all return false.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr || found->pw_name[0] == '\0') {
    return false;
  }
  name = found->pw_name;
  return true;
}

bool FromLoginName(std::string& name) {
  char buffer[256] = {};
  if (getlogin_r(buffer, sizeof buffer) != 0 || buffer[0] == '\0') {
    return false;
  }
  name = buffer;
  return true;
}

}  // namespace

int GetDisplayColorDepth() {
  return 24;
}

int MinorVersionOfRelease(const std::string& release) {
  std::size_t dot = release.find('.');
  if (dot == std::string::npos) {
    return 0;
  }
  int minor = 0;
  // Only the digits right after the first dot count: "5.15.0" gives 15. Growth stops past 100000
  // so the value cannot overflow.
  for (std::size_t i = dot + 1; i < release.size() && release[i] >= '0' && release[i] <= '9'; ++i) {
    if (minor > 100000) {
      break;
    }
    minor = minor * 10 + (release[i] - '0');
  }
  return minor;
}

int GetOSMinorVersion() {
  utsname names{};
  return uname(&names) == 0 ? MinorVersionOfRelease(names.release) : 0;
}

std::string GetNetUserName() {
  std::string name;
  // A name longer than 63 characters is not cut but replaced by the unknown-user text.
  if ((FromPasswordDatabase(name) || FromLoginName(name)) && name.size() <= kMaxUserName) {
    return name;
  }
  return LoadStr(kSFlxUnknownUser);
}
