/*
 * Chooses the dial-up backend of this machine and turns dial states and error numbers into the
 * texts shown to the user. OpenDialUpService tries the file-driven phone book first, then
 * NetworkManager's nmcli, and otherwise reports the service as missing. Both text functions return
 * "" for numbers they do not know, so callers can tell a known text from none.
 */
#include "platform/sys/DialUp.h"

#include <cstdlib>

#include "platform/sys/Process.h"

namespace plat {

std::unique_ptr<DialUpService> OpenDialUpService() {
  // A set but empty VANTOREL_DIALUP_DIR counts as unset, so the nmcli backend is tried as if the
  // variable were absent.
  const char* folder = std::getenv("VANTOREL_DIALUP_DIR");
  if (folder != nullptr && *folder != '\0') {
    return OpenFileDialUpService(folder);
  }
  std::string nmcli = FindProgram("nmcli");
  if (!nmcli.empty()) {
    return OpenNmcliDialUpService(nmcli);
  }
  // Null stands for "dial-up networking is missing"; callers must check it before any call.
  return nullptr;
}

std::string DialStateText(int state) {
  switch (state) {
    case kDialOpenPort:
      return "Opening port...";
    case kDialConnectDevice:
    // Several device steps share one text, so the shown progress does not change between states 2,
    // 3 and 4.
    case kDialDeviceConnected:
    case kDialAllDevicesConnected:
      return "Connecting device...";
    case kDialAuthenticate:
    case kDialStartAuthentication:
      return "Verifying user name and password...";
    case kDialAuthenticated:
      return "Authenticated";
    case kDialLogonNetwork:
      return "Logging on to the network...";
    case kDialConnected:
      return "Connected";
    default:
      // States without a text (for example 1 or 6) give "", which callers may take as "show
      // nothing new".
      return {};
  }
}

std::string DialErrorText(int error) {
  switch (error) {
    case kDialErrorInvalidHandle:
      return "The connection handle is not valid";
    case kDialErrorCannotOpenPhoneBook:
      return "The phone book cannot be opened";
    case kDialErrorEntryNotFound:
      return "The phone-book entry cannot be found";
    case kDialErrorCannotWritePhoneBook:
      return "The phone book cannot be written";
    case kDialErrorDeviceFailed:
      return "The connection could not be brought up";
    case kDialErrorNoAnswer:
      return "The remote side did not answer";
    case kDialErrorAuthentication:
      return "Access was denied: the user name or password is not valid";
    case kDialErrorServiceNotRunning:
      return "The dial-up service is not running";
    case kDialErrorCannotStart:
      return "The dial-up service could not be started";
    default:
      // Numbers outside the service's own list give "", for example an errno-style value such as
      // 2.
      return {};
  }
}

}  // namespace plat
