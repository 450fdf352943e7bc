// TagRas: the dial-up networking component. It lists the phone-book entries of the machine's dial-up
// service (platform/sys/DialUp.h), tells whether an entry (or, without ForceService, any dial-up link
// with an IP address; a local network never counts) is connected, dials an entry and waits for the
// result with a time-out while the event loop runs, reports the dial states as texts, and hangs up a
// connection it owns. Without a dial-up service the entries are empty, IsConnected is false and Dial and
// HangUp do nothing.
//
// Ownership: a connection dialled here, or one found by IsConnected and handed over with
// SetOwnsConnection(true), is owned; HangUp closes only an owned connection. Destroying the component
// never hangs up.
//
// It is the dial-up step of the TCP client base (network/tcp/SocketDialUp.h): a socket given it dials
// before it connects and cancels after it closes. A dial fails with ERASError (a dial-up service error,
// with its number), or with the TCP client's ECanceledError and ETimedOutError (network/tcp/WaitErrors.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/classes/Component.h"
#include "framework/controls/Graphics.h"
#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"
#include "network/tcp/SocketDialUp.h"
#include "network/tcp/WaitErrors.h"
#include "platform/core/WinTypes.h"
#include "platform/sys/DialUp.h"

class ERASError : public Exception {
 public:
  ERASError(int errorCode, std::string message) : Exception(std::move(message)), fErrorCode(errorCode) {}
  int ErrorCode() const noexcept { return fErrorCode; }
  const char* ClassName() const noexcept override { return "ERASError"; }

 private:
  int fErrorCode;
};

using TRASNotifyEvent = std::function<void(TObject* Sender, const std::string& RASStatusStr)>;

class TagRas : public TComponent, public SocketDialUp {
  OSTWICK_CLASS(TagRas, TComponent)

 public:
  explicit TagRas(TComponent* owner);
  ~TagRas() override;
  static void Publish(Publisher<TagRas>& p);

  // Reads the phone-book entry names again; the list stays owned by the component.
  TStringList* GetEntries();
  bool HasEntries() const { return fEntries.Count() > 0; }

  // The entry to dial or look for. Setting an empty name clears it; with phone-book entries, a name is
  // kept (in the phone book's own spelling) only when it names an entry, compared without regard to case,
  // otherwise Service is cleared; without entries the setting is ignored.
  const std::string& Service() const { return fService; }
  void SetService(const std::string& name);

  // Looks for an active connection of Service (or, when ForceService is off, any dial-up link with an IP
  // address; local networks never count) and keeps its handle. ERASError when the service fails.
  bool IsConnected();
  // Dials Service and waits, pumping the event loop, until connected, an error, Cancel or TimeOut
  // seconds: ERASError, ECanceledError or ETimedOutError (a timed-out dial stays owned, so the caller may
  // hang it up). Does nothing when already connected or Service is empty (nothing is owned then).
  void Dial() override;
  // HangUp, and ends a running Dial with ECanceledError.
  void Cancel() override;
  // Hangs up an owned connection (the service's result is not examined) and fires OnDisconnected.
  void HangUp();
  bool OwnsConnection() const { return fOwnsConnection; }
  // Takes effect only while a connection handle is known (after IsConnected found one, or a dial).
  void SetOwnsConnection(bool owns);
  // Forgets the handle and clears the dial state.
  void ResetState();
  // Reads the entry's stored user name and password into UserName and Password. ERASError, whose message
  // is the error number, when the service refuses.
  void LoadEntryCredentials(const std::string& entry);

  // ---- Published properties ----
  bool MinimizeAtConnect() const { return fMinimizeAtConnect; }
  // The dial of this service shows no window of its own, so there is nothing to minimise; kept for forms.
  void SetMinimizeAtConnect(bool value) { fMinimizeAtConnect = value; }
  // Seconds; below 1 a dial never times out.
  int TimeOut() const { return fTimeOut; }
  void SetTimeOut(int value) { fTimeOut = value; }
  const std::string& Password() const { return fPassword; }
  void SetPassword(const std::string& value) { fPassword = value; }
  const std::string& UserName() const { return fUserName; }
  void SetUserName(const std::string& value) { fUserName = value; }
  bool RemovePassword() const { return fRemovePassword; }
  void SetRemovePassword(bool value) { fRemovePassword = value; }
  bool ForceService() const { return fForceService; }
  void SetForceService(bool value) { fForceService = value; }

  TRASNotifyEvent OnStatusChange;
  TNotifyEvent OnDisconnected;

  // ---- State ----
  // Whether the machine has a dial-up service.
  bool ServiceAvailable() const { return fDialUp != nullptr; }
  plat::DialConnection Connection() const { return fConnection; }
  int LastError() const { return fLastError; }
  bool Connected() const { return fConnected; }
  // The text shown for a dial state.
  static std::string StateText(int state) { return plat::DialStateText(state); }

 private:
  [[noreturn]] void RaiseError(int error);
  void EnsureWindow();
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  void DialEvent(int state, int error);
  void CountDown();
  void StartTimer();
  void StopTimer();
  bool FindConnectionOfService(const std::vector<plat::DialUpConnectionInfo>& connections);
  bool FindConnectionWithAddress(const std::vector<plat::DialUpConnectionInfo>& connections);
  plat::DialParams PrepareDialParams();

  TStringList fEntries;
  std::string fService;
  plat::DialConnection fConnection = plat::kNoConnection;
  UINT fDialEventMessage = 0;
  HWND fWindow = nullptr;
  bool fMinimizeAtConnect = false;
  bool fOwnsConnection = false;
  int fTimeOut = 120;
  int fCountDown = 0;
  std::string fPassword;
  std::string fUserName;
  bool fRemovePassword = true;
  std::unique_ptr<plat::DialUpService> fDialUp;
  bool fForceService = true;
  int fLastError = 0;
  bool fTimerOn = false;
  bool fCancelled = false;
  bool fTimedOut = false;
  bool fConnected = false;
};
