// The runner window: a form read from its form resource (ScriptVantorelF.form, compiled into the
// program). It owns the run state, the run log (Memo2) and the timers that drive one run of a script, and
// the interpreter that walks the script's lines (ExecuteScriptLines), with the character variables and
// text macros the lines are rewritten with.
//
// The fill FlxFill1 and the filled label FlxLabelFill1 are a panel and a label until the fill library
// exists. The FTP client, the program launchers, the exception logger and the expression evaluator are
// components the window owns, made with their configured values before the resource is read; dial-up and
// mail are hook methods their own code fills.
//
// The FTP client and the runner's waits pump the main loop, so the timers and the Cancel button run while a
// command waits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/controls/Timer.h"
#include "framework/rtl/Classes.h"
#include "framework/rtl/DateTime.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "network/NetFTP.h"
#include "platform/core/EventLoop.h"
#include "runner/Appex.h"
#include "runner/Keywords.h"
#include "runner/Process.h"
#include "runner/RunnerDesktop.h"
#include "runner/expr/Parser10.h"

// The window's form resource.
extern const char kScriptVantorelForm[];

// Registers the classes of the components the window's form resource holds (once is enough).
void RegisterRunnerComponents();

// One recognised script line as the command handlers receive it.
struct ScriptCommand {
  CommandCode code = kCmdNone;
  std::string line;      // the rewritten line
  std::string argument;  // the text after the keyword, trimmed
};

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
  TPanel* FlxFill1 = nullptr;
  TBevel* Bevel2 = nullptr;
  TLabel* FlxLabelFill1 = nullptr;
  TMemo* Memo2 = nullptr;
  TPanel* Panel2 = nullptr;
  TButton* Button1 = nullptr;
  TTimer* Starta = nullptr;
  TTimer* Halta = nullptr;
  TTimer* Holdup = nullptr;
  TTimer* TTimeOut = nullptr;
  TProcess* Process1 = nullptr;
  TProcess* ExecDial = nullptr;
  TAppException* AppException1 = nullptr;
  TNetFTP* FTP = nullptr;
  TParser* Numbers = nullptr;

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

  // The exit status of the run: 1 after "Error: ", else 0.
  int ExitStatus() const { return fRunFailed ? 1 : 0; }
  // Called by Holdup to end the process at once; the default exits.
  std::function<void(int exitStatus)> OnEndProcess;
  // Receives every log line as it is added (standard output without a display).
  std::function<void(const std::string& line)> OnLogLine;

  // ---- The run log ----
  // Appends one line to the log: at once to OnLogLine, and to Memo2 with the lines logged in the same
  // tenth of a second (FlushLog).
  void AddLogLine(const std::string& text);
  // Appends the lines logged since the last call to Memo2.
  void FlushLog();
  // The history file of this run (set at the start of the run).
  const std::string& HistoryFile() const { return fHistoryFile; }
  bool RunFailed() const { return fRunFailed; }
  // Lines the walks of this window have taken (ALLPARAMS counts once), for diagnostics and measurements.
  std::uint64_t LinesWalked() const { return fLinesWalked; }
  bool Closed() const { return fClosed; }

  // ---- The interpreter ----
  void ExecuteScriptLines(const TStrings& script);
  bool EvaluateCondition(const std::string& text);
  enum class OperandType { Truth, Text, Number };
  struct Operand {
    OperandType type = OperandType::Text;
    std::string value;
  };
  Operand EvaluateOperand(const std::string& text);
  int FindLabel(const std::string& name) const;
  int SkipToEndIf(int index) const;
  static int ServerTypeToListingType(const std::string& value);

  // ---- Variables and text macros ----
  std::string GetCharVariable(const std::string& name) const;
  void SetCharVariable(const std::string& name, const std::string& value);
  bool IsNumericVariable(const std::string& name) const;
  // The value of a numeric variable as its expansion shows it ("." as decimal separator).
  std::string NumericVariableText(const std::string& name) const;
  std::string ExpandVariables(const std::string& line) const;
  std::string ExpandCaseFunctions(const std::string& line) const;
  std::string ExpandDateFunctions(const std::string& line);
  // Steps 2 to 4 of rewriting one (trimmed) line or ALLPARAMS pass.
  std::string RewriteLine(const std::string& line);
  const TStrings& CharVariables() const { return fCharVariables; }

  // ---- Run state ----
  bool Aborted() const { return fAborted; }
  void SetAborted(bool aborted) { fAborted = aborted; }
  bool Success() const { return fSuccess; }
  void SetSuccess(bool success) { fSuccess = success; }
  bool ErrorDialogs() const { return fErrorDialogs; }
  bool Disconnecting() const { return fDisconnecting; }
  void SetDisconnecting(bool disconnecting) { fDisconnecting = disconnecting; }
  bool ForceLower() const { return fForceLower; }
  void SetForceLower(bool on) { fForceLower = on; }
  bool ForceUpper() const { return fForceUpper; }
  void SetForceUpper(bool on) { fForceUpper = on; }
  const std::string& CurrentLocalDir() const { return fCurrentLocalDir; }
  void SetCurrentLocalDir(const std::string& dir) { fCurrentLocalDir = dir; }
  int TransferMode() const { return fTransferMode; }
  void SetTransferMode(int mode) { fTransferMode = mode; }
  std::int32_t TransferTimeout() const { return fTransferTimeout; }
  char WildcardChar() const { return fWildcardChar; }
  void SetWildcardChar(char c) { fWildcardChar = c; }
  bool ProgramFinished() const { return fProgramFinished; }
  bool DialerFinished() const { return fDialerFinished; }

  // ---- Surroundings ----
  plat::EventLoop& Loop() const { return fLoop; }
  const std::string& ProgramFolder() const { return fProgramFolder; }
  // Argument i of the command line (0 the program, 1 the script), empty beyond the last.
  std::string Argument(std::size_t index) const;
  std::size_t ArgumentCount() const { return fArguments.empty() ? 0 : fArguments.size() - 1; }
  TDateTime CurrentTime() const { return fNow(); }
  // A local name completed with the current local directory when it names no folder.
  std::string MakeLocalPath(const std::string& name) const;

  // ---- Transfers and file routines ----
  void StartTransferTimer(std::int32_t milliseconds);
  void StopTransferTimer();
  // True when a local entry other than "." and ".." matches the name or mask (logged).
  bool LocalFileExists(const std::string& name);
  // True when the listing of the name holds a file (logged).
  bool RemoteFileExists(const std::string& name);
  // The size of a local file, -1 when there is none.
  std::int64_t LocalFileSize(const std::string& name);
  // The size of a remote file: -1 when it has none, 0 when a server without SIZE lists nothing.
  std::int64_t QueryRemoteFileSize(const std::string& name);
  // The host time-zone difference in hours of the running walk.
  std::int32_t HostTimeZoneDifference() const { return fHostTzDiff; }

 private:
  using CommandMethod = void (TScriptVantorel::*)(const ScriptCommand&);

  // The run.
  void RunScript();
  void LoadAndRun(TStringList& script);
  void HandleRunError(const std::string& message);
  void EndRun();
  void EndLog();
  void SaveHistory();
  void CreateOwnParts();
  // Process1 with this command and wait setting, started; false when the program could not be started.
  bool ExecuteProgram(const std::string& command, bool wait);

  // The walk.
  void StartWalk();
  void DefineRunnerVariables();
  void IndexLabels();
  void RunLine(const std::string& rawLine);
  void RunRewrittenLine(const std::string& line);
  void EchoCommand(const ScriptCommand& command);
  void ProcessMessages();
  static const std::array<CommandMethod, kCommandCodeLimit>& Dispatch();
  bool CompareOperands(const Operand& left, const std::string& op, const Operand& right) const;

  // Variables.
  int FindCharVariable(const std::string& name) const;
  void DeclareNumericVariable(const std::string& name);
  void AssignNumericVariable(const std::string& name, const std::string& expression);
  double NumericVariableValue(const std::string& name) const;

  // Commands of the interpreter.
  void CommandHost(const ScriptCommand& command);
  void CommandUser(const ScriptCommand& command);
  void CommandPassword(const ScriptCommand& command);
  void CommandPort(const ScriptCommand& command);
  void CommandProxy(const ScriptCommand& command);
  void CommandProxyPort(const ScriptCommand& command);
  void CommandTimeout(const ScriptCommand& command);
  void CommandTransTimeout(const ScriptCommand& command);
  void CommandServerType(const ScriptCommand& command);
  void CommandNoDialogs(const ScriptCommand& command);
  void CommandShowDialogs(const ScriptCommand& command);
  void CommandSilent(const ScriptCommand& command);
  void CommandRestore(const ScriptCommand& command);
  void CommandNumVariable(const ScriptCommand& command);
  void CommandLet(const ScriptCommand& command);
  void CommandMessage(const ScriptCommand& command);
  void CommandInput(const ScriptCommand& command);
  void CommandIf(const ScriptCommand& command);
  void CommandGoto(const ScriptCommand& command);
  void CommandNothing(const ScriptCommand& command);

  // Commands of the transfer, file, dial-up and mail families: recognised and echoed; carried out by
  // their own code.
  void CommandConnect(const ScriptCommand& command);
  void CommandDisconnect(const ScriptCommand& command);
  void CommandSendEmail(const ScriptCommand& command);
  void CommandAddAttachment(const ScriptCommand& command);
  void CommandAddRecipient(const ScriptCommand& command);
  void CommandAddCcRecipient(const ScriptCommand& command);
  void CommandTransfer(const ScriptCommand& command);
  void CommandHostTzDiff(const ScriptCommand& command);
  void CommandRemoteFile(const ScriptCommand& command);
  void CommandLocalFile(const ScriptCommand& command);
  void CommandWait(const ScriptCommand& command);
  void CommandExists(const ScriptCommand& command);
  void CommandDialUp(const ScriptCommand& command);
  void CommandTransferMode(const ScriptCommand& command);
  void CommandGenerateName(const ScriptCommand& command);
  void CommandForceCase(const ScriptCommand& command);
  // Parts of the transfer commands.
  std::string DateTimeText() const;
  void LogTransferMode();
  std::string ForcedCase(const std::string& name) const;
  bool TransferStep(const std::function<void()>& operation);
  bool TryFtp(const std::function<void()>& operation);
  void RestartTransferTimer();
  void CommandGet(const ScriptCommand& command);
  void CommandSend(const ScriptCommand& command);
  void CommandResumeGet(const ScriptCommand& command);
  void CommandResumeSend(const ScriptCommand& command);
  void GetWildcardFiles(const std::string& mask, const std::string& folder, bool append);
  void SendWildcardFiles(const std::string& mask, const std::string& remoteFolder, bool append);
  std::string LocalTargetFor(const std::string& folder, const std::string& remoteName);
  std::string LocalFolderOrCurrent(const std::string& folder) const;
  // Remote and local file commands.
  void RemoteChangeDir(const std::string& directory);
  void RemoteMakeDir(const std::string& directory);
  void RemoteDelete(const std::string& mask);
  void RemoteRename(const std::string& argument);
  void RemoteSiteCommand(const std::string& command);
  void RemoteChmod(const std::string& argument);
  void LocalChangeDir(const std::string& argument);
  void LocalMakeDir(const std::string& argument);
  void LocalDelete(const std::string& argument);
  void LocalRename(const std::string& argument);
  void LocalCopyCommand(const std::string& argument);
  void LocalExecute(const std::string& argument, bool wait);
  std::string LocalCopy(const std::string& source, const std::string& target);
  std::string LocalRenameFiles(const std::string& source, const std::string& target);
  bool LocalEntryExists(const std::string& name) const;
  int ListedFileCount(const std::string& name);
  void EndWalk();
  void WaitForFile(const std::string& name);
  void WaitSeconds(std::int64_t seconds);
  // Conditional, incremental and tree transfers.
  void GetIfDated(const ScriptCommand& command, bool newer);
  void GetIfNew(const ScriptCommand& command);
  void SendIfDated(const ScriptCommand& command, bool newer);
  void IncrementalGet(const ScriptCommand& command);
  void IncrementalSend(const ScriptCommand& command);
  void IncrementalSendWildcard(const std::string& mask, const std::string& remoteFolder);
  void SendTreeCommand(const ScriptCommand& command);
  void GetTreeCommand(const ScriptCommand& command);
  std::string GenerateRemoteName(const std::string& name);
  std::string GenerateLocalName(const std::string& name);
  bool SendTree(const std::string& mask, const std::string& localFolder, const std::string& remoteFolder,
                int depth);
  bool GetTree(const std::string& mask, const std::string& remoteFolder, const std::string& localFolder,
               int depth);
  void SendTreeFiles(const std::string& mask, const std::string& localFolder, const std::string& remoteFolder,
                     const std::string& r0);
  bool SendTreeFolders(const std::string& mask, const std::string& localFolder, int depth);
  void GetTreeFiles(const std::string& mask, const std::string& remoteFolder, const std::string& localFolder,
                    const std::string& r0, const std::string& l0);
  bool GetTreeFolders(const std::string& mask, int depth);
  TDateTime AdjustHostTime(std::int32_t hours, TDateTime value) const;
  // The mail message, the mail client and the dial-up component at the points of the run that touch them.
  void ClearMailMessage();
  void CancelMailTransfer();
  void HangUpOwnedConnection();

  plat::EventLoop& fLoop;
  std::unique_ptr<RunnerDesktop> fOwnDesktop;  // the framework's dialogs when no desktop was given
  RunnerDesktop& fDesktop;
  std::vector<std::string> fArguments;
  std::string fProgramFolder;
  std::function<TDateTime()> fNow;
  std::string fScriptPath;  // argument 1 made absolute
  std::string fHistoryFile;

  // Run state.
  bool fAborted = false;
  bool fSuccess = true;
  bool fErrorDialogs = true;
  bool fDisconnecting = false;
  bool fForceLower = false;
  bool fForceUpper = false;
  std::string fCurrentLocalDir;
  int fTransferMode = 2;
  std::int32_t fTransferTimeout = 120000;
  char fWildcardChar = '*';
  bool fProgramFinished = false;
  bool fDialerFinished = false;
  bool fTerminating = false;
  std::int32_t fHostTzDiff = 0;
  std::string fTreeRoot;  // the target folder of the running GETTREE
  bool fRunFailed = false;
  bool fClosed = false;
  bool fHandlesExceptions = false;
  // Log lines not yet in Memo2, joined with CR LF, and their number.
  std::string fPendingLog;
  int fPendingLines = 0;
  std::unique_ptr<TTimer> fLogRefresh;
  int fHaltTicks = 0;

  // Variables: NAME + 0xB7 + VALUE entries, and the declared numeric names in upper case (their values
  // live in Numbers).
  TStringList fCharVariables;
  TStringList fNumericNames;

  // The walk.
  std::vector<std::string> fLines;
  std::vector<std::pair<int, std::string>> fLabels;  // label lines: index, upper-cased trimmed text
  int fLineIndex = -1;
  std::uint64_t fLinesWalked = 0;
};
