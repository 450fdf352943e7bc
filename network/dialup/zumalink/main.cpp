// zumalink "ENTRY" "USER" "PASSWORD" [/nodlg]
// zumalink "ENTRY" "USER" "/passwordfile=FILE" [/nodlg]
//
// The second form reads the password from a private file that it removes (network/dialup/DialerPassword.h);
// the runner uses it, so that the password never shows on a command line.
// Dials the phone-book entry with the user name and password through the machine's dial-up service and
// ends when the dial has finished: status 0 when the entry is connected, 1 otherwise. With "/nodlg" no
// window is shown and a failure is written to standard error; otherwise a small window shows the dial
// states and a failure is reported in a message box. The password is never written anywhere.
#include <cstdio>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/Dialogs.h"
#include "framework/stdctrls/StdCtrls.h"
#include "network/dialup/AgRasCmp.h"
#include "network/dialup/DialerPassword.h"
#include "network/dialup/zumalink/DialerWindow.h"
#include "platform/display/Displays.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: fontconfig's caches and the D-Bus connection the display opens live as long as the
// process and are not leaks of the program (as in the editor and the runner).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\n";
}
#endif

namespace {

// Dials; "" when the entry is connected afterwards, else the reason.
std::string Dial(TagRas& ras, const DialerArguments& args) {
  if (!ras.ServiceAvailable()) {
    return "Dial-up networking is not available on this machine";
  }
  ras.SetService(args.entry);
  if (ras.Service().empty()) {
    return "There is no phone-book entry \"" + args.entry + "\"";
  }
  ras.SetUserName(args.user);
  ras.SetPassword(args.password);
  try {
    ras.Dial();
    if (ras.IsConnected()) {
      return {};
    }
    return "The connection did not come up";
  } catch (const Exception& e) {
    return e.Message().empty() ? std::string(e.ClassName()) : e.Message();
  }
}

int DialQuietly(const DialerArguments& args) {
  TagRas ras(nullptr);
  std::string failure = Dial(ras, args);
  if (!failure.empty()) {
    std::fprintf(stderr, "zumalink: %s: %s\n", args.entry.c_str(), failure.c_str());
    return 1;
  }
  return 0;
}

int DialWithWindow(const DialerArguments& args) {
  RegisterStdControls();
  Application->Initialize();
  Application->SetTitle("Zumalink");
  auto* window = new DialerWindow(Application, args.entry);
  auto* ras = new TagRas(window);
  ras->OnStatusChange = [window](TObject*, const std::string& text) { window->ShowState(text); };
  window->OnCancel = [ras] { ras->Cancel(); };
  window->Show();
  std::string failure = Dial(*ras, args);
  window->Hide();
  if (!failure.empty()) {
    MessageDlg(args.entry + ": " + failure, mtError, TMsgDlgButtons{mbOK}, 0);
  }
  FreeApplication();
  plat::ShutdownDisplay();
  return failure.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  DialerArguments args = ParseDialerArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!args.passwordFile.empty()) {
    std::string failure = TakeDialerPasswordFile(args.passwordFile, args.password);
    if (!failure.empty()) {
      std::fprintf(stderr, "zumalink: %s: %s\n", args.entry.c_str(), failure.c_str());
      return 1;
    }
  }
  return args.noDialog ? DialQuietly(args) : DialWithWindow(args);
}
