/*
 * Implements TagRas on top of the machine's dial-up service, whose pointer is null when there is
 * none. Entries come from the service. IsConnected first looks for the Service entry and then, if
 * allowed, for any dial-up link that has an address, and keeps the handle it finds. Dial starts an
 * asynchronous dial whose events arrive as a registered message at a hidden window, while a
 * one-second timer counts down TimeOut. Those events, the timer ticks and Cancel only set flags
 * (fConnected, fLastError, fTimedOut, fCancelled). Dial pumps the main loop until one of the flags
 * is set and then turns it into a result or an exception, so ResetState must clear them before
 * each dial.
 */
#include "network/dialup/AgRasCmp.h"

#include "platform/core/Ascii.h"
#include "platform/core/EventLoop.h"
#include "platform/core/Finally.h"

namespace {

// The id that WindowProc matches on WM_TIMER; with one tick per kCountDownMs, fCountDown counts
// whole seconds of TimeOut.
constexpr std::uintptr_t kCountDownTimer = 1;
constexpr UINT kCountDownMs = 1000;

}  // namespace

// Entries are read at construction so that SetService can check names straight away.
TagRas::TagRas(TComponent* owner) : TComponent(owner), fDialUp(plat::OpenDialUpService()) {
  // WindowProc also requires this id to be non-zero, so a registration that returns 0 never
  // matches a message.
  fDialEventMessage = plat::RegisterWindowMessage("RASDIALEVENT");
  GetEntries();
}

// Only the window is released; no connection is hung up here.
TagRas::~TagRas() {
  if (fWindow != nullptr) {
    plat::DeallocateHWnd(fWindow);
  }
}

void TagRas::Publish(Publisher<TagRas>& p) {
  p.Property("Service", &TagRas::Service, &TagRas::SetService);
  p.Event("OnStatusChange", &TagRas::OnStatusChange);
  p.Event("OnDisconnected", &TagRas::OnDisconnected);
  p.Property("MinimizeAtConnect", &TagRas::MinimizeAtConnect, &TagRas::SetMinimizeAtConnect).Default(false);
  p.Property("TimeOut", &TagRas::TimeOut, &TagRas::SetTimeOut).Default(120);
  p.Property("Password", &TagRas::Password, &TagRas::SetPassword);
  p.Property("UserName", &TagRas::UserName, &TagRas::SetUserName);
  p.Property("RemovePassword", &TagRas::RemovePassword, &TagRas::SetRemovePassword).Default(true);
  p.Property("ForceService", &TagRas::ForceService, &TagRas::SetForceService).Default(true);
}

// Falls back to the number when the service is absent or gives no text; error 5 with no text
// becomes "RAS error no 5".
void TagRas::RaiseError(int error) {
  std::string text = fDialUp != nullptr ? fDialUp->ErrorString(error) : std::string();
  if (text.empty()) {
    text = "RAS error no " + std::to_string(error);
  }
  throw ERASError(error, text);
}

// A failed enumeration is recorded in fLastError and leaves the list empty instead of throwing.
TStringList* TagRas::GetEntries() {
  fEntries.Clear();
  if (fDialUp == nullptr) {
    return &fEntries;
  }
  std::vector<std::string> names;
  int error = fDialUp->EnumEntries(names);
  if (error != 0) {
    fLastError = error;
    return &fEntries;
  }
  for (const std::string& name : names) {
    fEntries.Add(name);
  }
  return &fEntries;
}

void TagRas::SetService(const std::string& name) {
  if (name.empty()) {
    fService.clear();
    return;
  }
  // With no entries read so far the setting is ignored and fService keeps its old value; otherwise
  // the entries are read again, matched without regard to case, and fService stays empty when
  // nothing matches.
  if (fEntries.Count() == 0) {
    return;
  }
  GetEntries();
  fService.clear();
  for (int i = 0; i < fEntries.Count(); ++i) {
    if (plat::SameAscii(fEntries[i], name)) {
      fService = fEntries[i];
      return;
    }
  }
}

bool TagRas::IsConnected() {
  if (fDialUp == nullptr) {
    return false;
  }
  std::vector<plat::DialUpConnectionInfo> connections;
  if (int error = fDialUp->EnumConnections(connections); error != 0) {
    RaiseError(error);
  }
  // A connection of Service wins; each finder stores the handle it found in fConnection.
  if (FindConnectionOfService(connections)) {
    return true;
  }
  return !fForceService && FindConnectionWithAddress(connections);
}

bool TagRas::FindConnectionOfService(const std::vector<plat::DialUpConnectionInfo>& connections) {
  for (const auto& c : connections) {
    // An exact comparison; SetService stores the phone book's own spelling, so a case-insensitive
    // name still matches here.
    if (c.entry == fService) {
      fConnection = c.handle;
      return true;
    }
  }
  return false;
}

bool TagRas::FindConnectionWithAddress(const std::vector<plat::DialUpConnectionInfo>& connections) {
  for (const auto& c : connections) {
    if (!c.dialUpLink) {
      continue;  // a local network is no dial-up connection, whatever its address
    }
    std::string address;
    if (int error = fDialUp->GetIpAddress(c.handle, address); error != 0) {
      RaiseError(error);
    }
    // The first dial-up link that has a non-empty address is taken.
    if (!address.empty()) {
      fConnection = c.handle;
      return true;
    }
  }
  return false;
}

void TagRas::Dial() {
  // An existing connection is marked connected but not owned, so HangUp will leave it alone.
  if (IsConnected() || fService.empty()) {
    fConnected = true;
    fOwnsConnection = false;
    return;
  }
  if (fDialUp == nullptr) {
    return;
  }
  // Ownership is set before dialling, so the HangUp after a failed start and a later hang-up of a
  // timed-out dial both act.
  fOwnsConnection = true;
  ResetState();
  plat::DialParams params = PrepareDialParams();
  // The window must exist first because its handle is where the dial events are delivered.
  EnsureWindow();
  if (int error = fDialUp->Dial(params, fWindow, fDialEventMessage, fConnection); error != 0) {
    HangUp();
    RaiseError(error);
  }
  fCountDown = fTimeOut;
  StartTimer();
  // The flags are set by DialEvent, CountDown and Cancel, all of which run while this loop pumps
  // messages.
  plat::MainLoop().PumpUntil([this] { return fConnected || fLastError != 0 || fCancelled || fTimedOut; },
                             plat::kNoDeadline);
  StopTimer();
  // An error is checked first and hangs up; a cancel has already hung up in Cancel; a time-out is
  // raised without hanging up.
  if (fLastError != 0) {
    int error = fLastError;
    HangUp();
    RaiseError(error);
  }
  if (fCancelled) {
    throw ECanceledError(kSOperationCanceled);
  }
  if (fTimedOut) {
    throw ETimedOutError(kSOperationTimedOut);
  }
}

// The entry's stored parameters with UserName in place of the stored user name; without a stored
// password, Password is used and the parameters are stored for the entry.
plat::DialParams TagRas::PrepareDialParams() {
  plat::DialParams params;
  params.entry = fService;
  bool passwordSaved = false;
  if (int error = fDialUp->GetEntryDialParams(params, passwordSaved); error != 0) {
    RaiseError(error);
  }
  // A user name that is empty or made only of spaces keeps the user name stored for the entry.
  bool blankUser = fUserName.find_first_not_of(' ') == std::string::npos;
  if (!blankUser) {
    params.userName = fUserName;
  }
  if (!passwordSaved) {
    params.password = fPassword;
    if (int error = fDialUp->SetEntryDialParams(params, fRemovePassword); error != 0) {
      RaiseError(error);
    }
  }
  return params;
}

void TagRas::Cancel() {
  HangUp();
  // The flag is set after HangUp, which does not clear it, so a waiting Dial sees the cancel.
  fCancelled = true;
}

void TagRas::HangUp() {
  if (fDialUp == nullptr) {
    return;
  }
  // The hang-up and OnDisconnected happen only when entries exist and the connection is owned; the
  // handle and connected flag are cleared in every case.
  if (fEntries.Count() > 0 && fOwnsConnection) {
    fDialUp->HangUp(fConnection);
    if (OnDisconnected) {
      OnDisconnected(this);
    }
  }
  fConnected = false;
  fConnection = plat::kNoConnection;
}

void TagRas::SetOwnsConnection(bool owns) {
  // Does nothing while no handle is known.
  if (fConnection != plat::kNoConnection) {
    fOwnsConnection = owns;
  }
}

// Also forgets the last error, so that a failure of an earlier call cannot end the next dial at once.
void TagRas::ResetState() {
  fConnection = plat::kNoConnection;
  fConnected = false;
  fCancelled = false;
  fTimedOut = false;
  fLastError = 0;
}

void TagRas::LoadEntryCredentials(const std::string& entry) {
  if (entry.empty() || fDialUp == nullptr) {
    return;
  }
  // ResetState also forgets any connection handle found earlier. Unlike RaiseError, the message
  // here is only the error number.
  ResetState();
  plat::DialParams params;
  params.entry = entry;
  bool passwordSaved = false;
  if (int error = fDialUp->GetEntryDialParams(params, passwordSaved); error != 0) {
    throw ERASError(error, std::to_string(error));
  }
  fUserName = params.userName;
  fPassword = params.password;
}

// ---- Dial events and the count-down -------------------------------------------------------------------

void TagRas::EnsureWindow() {
  if (fWindow == nullptr) {
    fWindow = plat::AllocateHWnd(
        [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) { return WindowProc(msg, wParam, lParam); });
  }
}

LRESULT TagRas::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Every message returns 0, including the two handled here.
  if (msg == fDialEventMessage && msg != 0) {
    DialEvent(static_cast<int>(wParam), static_cast<int>(lParam));
  } else if (msg == WM_TIMER && wParam == kCountDownTimer) {
    CountDown();
  }
  return 0;
}

void TagRas::DialEvent(int state, int error) {
  // The dial follows the event also when the handler fails; the handler's exception goes on to the event
  // loop's exception handler, as any handler's does.
  plat::Finally record([this, state, error] {
    // Only the connected state without an error counts as connected; any non-zero error is
    // recorded, whatever the state.
    if (state == plat::kDialConnected && error == 0) {
      fConnected = true;
    }
    if (error != 0) {
      fLastError = error;
    }
  });
  if (OnStatusChange) {
    OnStatusChange(this, StateText(state));
  }
}

void TagRas::CountDown() {
  // A count of 0 or below is never decremented, so a TimeOut below 1 never times out; with TimeOut
  // 3, the third tick sets fTimedOut.
  if (fCountDown > 0 && --fCountDown == 0) {
    fTimedOut = true;
  }
}

void TagRas::StartTimer() {
  // fTimerOn records whether the timer started, so StopTimer kills only a running timer.
  fTimerOn = plat::SetTimer(fWindow, kCountDownTimer, kCountDownMs) != 0;
}

void TagRas::StopTimer() {
  if (fTimerOn) {
    plat::KillTimer(fWindow, kCountDownTimer);
    fTimerOn = false;
  }
}
