// The runner window: a form read from its form resource (ScriptVantorelF.form, compiled into the
// program), which also holds the window's components: the FTP client, the program launchers, the exception
// logger, the expression evaluator, the dial-up component and the mail message with its SMTP client.
//
// The window shows a run; it does not hold one. Once its components are read it makes the log that fills
// its memo (MemoRunLog, Memo2) and the run (ScriptRun) from those components; its timers start the run,
// close the window after it and end a disconnect that hangs, its Cancel button cancels the run, and the
// events of the FTP client and the dial-up component reach the run's rooms (FtpEvents, DialUpCommands).
//
// The title strip is the fill library's: a tiled picture stored in the form (FlxFill1) with the filled
// heading "Executing" (FlxLabelFill1) and a line (Bevel2) over it.
//
// The FTP client and the runner's waits pump the main loop, so the timers and the Cancel button run while a
// command waits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/fills/flxextcS.h"
#include "framework/controls/Forms.h"
#include "framework/controls/Timer.h"
#include "framework/rtl/Classes.h"
#include "framework/rtl/DateTime.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "network/dialup/AgRasCmp.h"
#include "network/ftp/NetFTP.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsSMTP.h"
#include "platform/core/EventLoop.h"
#include "runner/Appex.h"
#include "runner/MemoRunLog.h"
#include "runner/Process.h"
#include "runner/RunnerDesktop.h"
#include "runner/ScriptRun.h"
#include "runner/expr/Parser10.h"

// The window's form resource.
extern const char kScriptVantorelForm[];

// Registers the classes of the components the window's form resource holds (once is enough).
void RegisterRunnerComponents();

class TScriptVantorel : public TForm {
  OSTWICK_CLASS(TScriptVantorel, TForm)

 public:
  struct Setup {
    // Argument 0 is the program, argument 1 the script, then the script's parameters; the process's
    // command line when empty.
    std::vector<std::string> arguments;
    // The program folder with its trailing "/"; the folder of argument 0 when empty.
    std::string programFolder;
    // The clock of the log lines and the date macros; Now() when empty.
    std::function<TDateTime()> now;
    // Message and input boxes and minimising; the framework's dialogs and the application when null.
    RunnerDesktop* desktop = nullptr;
  };

  // The window of the program: its command line, the framework's dialogs.
  explicit TScriptVantorel(TComponent* owner);
  TScriptVantorel(TComponent* owner, Setup setup);
  ~TScriptVantorel() override;
  static void Publish(Publisher<TScriptVantorel>& p);

  // ---- Components ----
  TPanel* Panel1 = nullptr;
  TFlxFill* FlxFill1 = nullptr;
  TBevel* Bevel2 = nullptr;
  TFlxLabelFill* FlxLabelFill1 = nullptr;
  TMemo* Memo2 = nullptr;
  TPanel* Panel2 = nullptr;
  TButton* Button1 = nullptr;
  TTimer* Starta = nullptr;
  TTimer* Halta = nullptr;
  TTimer* Holdup = nullptr;
  TTimer* TTimeOut = nullptr;
  TProcess* Process1 = nullptr;
  TProcess* ExecDial = nullptr;
  TagRas* DialUp = nullptr;
  TAppException* AppException1 = nullptr;
  TNetFTP* FTP = nullptr;
  TParser* Numbers = nullptr;
  TmsMessage* msMessage1 = nullptr;
  TmsSMTP* SendEmailMessage = nullptr;

  // ---- Event handlers ----
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void StartaTimer(TObject* Sender);
  void HaltaTimer(TObject* Sender);
  void HoldupTimer(TObject* Sender);
  void TTimeOutTimer(TObject* Sender);
  void Button1Click(TObject* Sender);
  void NumbersParserError(TCustomParser* Sender, const Exception& error);
  void Process1Finished(TObject* Sender, int exitCode);
  void ExecDialFinished(TObject* Sender, int exitCode);
  void DialUpStatusChange(TObject* Sender, const std::string& RASStatusStr);
  void FTPHostResolved(TNetSock* sender);
  void FTPInvalidHost(TNetSock* sender, bool& handled);
  void FTPConnectionFailed(TNetSock* sender);
  void FTPAuthenticationNeeded(TNetSock* sender, bool& handled);
  void FTPAuthenticationFailed(TNetSock* sender, bool& handled);
  void FTPConnect(TNetSock* sender);
  void FTPTransactionStart(TNetSock* sender);
  void FTPTransactionStop(TNetSock* sender);
  void FTPPacketRecvd(TNetSock* sender);
  void FTPPacketSent(TNetSock* sender);
  void FTPFailure(TNetSock* sender, bool& handled, TCmdType transType);
  void FTPError(TNetSock* sender, std::uint16_t errorNumber, const std::string& errorMessage);
  void FTPDisconnect(TNetSock* sender);
  void FTPStatus(TNetSock* sender, const std::string& status);

  // The exit status of the run: 128 + the signal for a run cancelled by a signal, 1 for one cancelled by
  // the Cancel button, after "Error: " or when the history could not be saved, else 0.
  int ExitStatus() const { return fRun->ExitStatus(); }
  // Cancel by a signal (SIGINT, SIGTERM, SIGHUP): as the Cancel button, with the exit status 128 + signal.
  void CancelBySignal(int signal);
  // The display was lost, which is a hang-up that must end the process at once: a run under way is
  // cancelled as by SIGHUP, its log says why and is saved at once, and the process ends through
  // OnEndProcess; without a run under way nothing is done.
  void DisplayLost();
  // True from the start of the run until its history is saved.
  bool Running() const { return fRun->Running(); }
  // Called by Holdup to end the process at once; the default exits.
  std::function<void(int exitStatus)> OnEndProcess;
  // Receives every log line as it is added (standard output without a display).
  std::function<void(const std::string& line)> OnLogLine;
  // Without a display nobody reads the window: the run then closes it as soon as the history is saved,
  // instead of through Halta about two seconds later.
  bool CloseWhenRunEnds = false;
  // Without a display nobody watches the window appear either: the run then starts as soon as the window
  // is shown, instead of through Starta a tenth of a second later.
  bool StartWhenShown = false;
  // Starts the run as soon as the loop turns, whether or not the window is ever shown (a run without a
  // display whose window nobody takes pictures of never makes it, and so never needs a font).
  void StartSoon();

  // ---- The run ----
  // The run the window shows (made once the form's components are read).
  ScriptRun& Run() { return *fRun; }
  const ScriptRun& Run() const { return *fRun; }
  // The log of the run, shown in Memo2 (every line also goes to OnLogLine).
  MemoRunLog& Log() { return *fLog; }
  bool Closed() const { return fClosed; }

 protected:
  // The form's components are read: the log and the run that use them are made.
  void Loaded() override;

 private:
  // Stops the timers and closes the window, which ends the program; once.
  void CloseAfterRun();
  void CreateOwnParts();
  void MakeRun();
  bool Closing() const;

  plat::EventLoop& fLoop;
  std::unique_ptr<RunnerDesktop> fOwnDesktop;  // the framework's dialogs when no desktop was given
  RunnerDesktop& fDesktop;
  // Where the run takes place, kept until the run is made.
  ScriptRun::Surroundings fSurroundings;

  bool fTerminating = false;
  HWND fStartWindow = nullptr;  // the message-only window of StartSoon
  bool fClosed = false;
  bool fHandlesExceptions = false;
  int fHaltTicks = 0;
  std::unique_ptr<MemoRunLog> fLog;
  std::unique_ptr<ScriptRun> fRun;
};
