// The runner window: a form read from its form resource (ScriptVantorelF.form, compiled into the
// program), which also holds the window's components: the FTP client, the program launchers, the exception
// logger, the expression evaluator, the dial-up component and the mail message with its SMTP client. The
// window shows the run log (Memo2), drives one run of a script
// with its timers, and holds the run state.
//
// The work of a run lies in rooms of its own, which the window makes once its components are read and
// whose names it keeps callable: the variables (VariableStore), the rewriting of lines (LineRewriter), the
// walk and its dispatch table (ScriptWalk, CommandTable), the conditions of IF (Conditions), and one family
// per command group (InterpreterCommands, FtpCommands, RemoteFileCommands, LocalFileCommands,
// DatedTransfers, TreeTransfers, DialUpCommands, MailCommands), each given only the services it uses. The
// FTP client's events reach FtpEvents through the window's handlers, the dial-up component's states
// DialUpCommands.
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
#include "runner/CommandTable.h"
#include "runner/Conditions.h"
#include "runner/MemoRunLog.h"
#include "runner/Process.h"
#include "runner/RunServices.h"
#include "runner/RunState.h"
#include "runner/RunnerDesktop.h"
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
  int ExitStatus() const { return fCancelStatus != 0 ? fCancelStatus : fRunFailed || fHistoryFailed ? 1 : 0; }
  // Cancel by a signal (SIGINT, SIGTERM): as the Cancel button, with the exit status 128 + signal.
  void CancelBySignal(int signal);
  // True from the start of the run until its history is saved.
  bool Running() const { return fRunning; }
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

  // ---- The run log ----
  // The log of the run, shown in Memo2 (every line also goes to OnLogLine).
  MemoRunLog& Log() { return *fLog; }
  // The history file of this run (set when the window is made).
  const std::string& HistoryFile() const { return fHistoryFile; }
  bool RunFailed() const { return fRunFailed; }
  // Lines the walks of this window have taken (ALLPARAMS counts once), for diagnostics and measurements.
  std::uint64_t LinesWalked() const;
  bool Closed() const { return fClosed; }

  // ---- The interpreter ----
  // Hands the command table, as the command families registered it, to `restrict`: a caller that must
  // keep a run from reaching the outside world (a fuzzing harness) takes out or wraps handlers there
  // before the run. The program keeps every command.
  void RestrictCommands(const std::function<void(CommandTable& commands)>& restrict);
  void ExecuteScriptLines(const TStrings& script);
  bool EvaluateCondition(const std::string& text);
  using OperandType = ::OperandType;
  using Operand = ::Operand;
  Operand EvaluateOperand(const std::string& text);

  // ---- Variables and text macros ----
  std::string GetCharVariable(const std::string& name) const;
  void SetCharVariable(const std::string& name, const std::string& value);
  bool IsNumericVariable(const std::string& name) const;
  // The value of a numeric variable as its expansion shows it ("." as decimal separator).
  std::string NumericVariableText(const std::string& name) const;
  std::string ExpandVariables(const std::string& line) const;
  // The rewriting of one trimmed line or ALLPARAMS pass (LineRewriter).
  std::string RewriteLine(const std::string& line);
  const TStrings& CharVariables() const;

  // ---- Run state ----
  bool Aborted() const { return fState.aborted; }
  void SetAborted(bool aborted) { fState.aborted = aborted; }
  bool Success() const { return fState.success; }
  void SetSuccess(bool success) { fState.success = success; }
  bool ErrorDialogs() const { return fState.errorDialogs; }
  void SetCurrentLocalDir(const std::string& dir) { fState.currentLocalDir = dir; }
  int TransferMode() const { return fState.transferMode; }
  std::int32_t TransferTimeout() const { return fState.transferTimeout; }
  char WildcardChar() const { return fState.wildcardChar; }

  // ---- Surroundings ----
  // Argument i of the command line (0 the program, 1 the script), empty beyond the last.
  std::string Argument(std::size_t index) const { return fCommandLine.Argument(index); }

 protected:
  // The form's components are read: the rooms that use them are made.
  void Loaded() override;

 private:
  struct Rooms;

  // The run.
  void RunScript();
  void LoadAndRun(TStringList& script);
  void HandleRunError(const std::string& message);
  void EndLog();
  // Stops the timers and closes the window, which ends the program; once.
  void CloseAfterRun();
  void SaveHistory();
  void CreateOwnParts();
  void MakeRooms();
  bool Closing() const;

  plat::EventLoop& fLoop;
  std::unique_ptr<RunnerDesktop> fOwnDesktop;  // the framework's dialogs when no desktop was given
  RunnerDesktop& fDesktop;
  CommandLine fCommandLine;
  std::string fProgramFolder;
  std::function<TDateTime()> fNow;
  std::string fScriptPath;  // argument 1 made absolute
  std::string fHistoryFile;

  RunState fState;
  bool fTerminating = false;
  HWND fStartWindow = nullptr;  // the message-only window of StartSoon
  bool fRunFailed = false;
  bool fHistoryFailed = false;
  bool fRunning = false;
  int fCancelStatus = 0;  // the exit status of a cancelled run; 0 while it is not cancelled
  bool fClosed = false;
  bool fHandlesExceptions = false;
  std::unique_ptr<MemoRunLog> fLog;
  int fHaltTicks = 0;

  std::unique_ptr<Rooms> fRooms;
};
