#include "runner/ScriptVantorelF.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/rtl/SysUtils.h"
#include "framework/rtl/System.h"
#include "framework/stdctrls/StdCtrls.h"
#include "runner/DatedTransfers.h"
#include "runner/DialUpCommands.h"
#include "runner/FileProbes.h"
#include "runner/FtpCommands.h"
#include "runner/FtpEvents.h"
#include "runner/HistoryFile.h"
#include "runner/InterpreterCommands.h"
#include "runner/LineRewriter.h"
#include "runner/LocalFileCommands.h"
#include "runner/MailCommands.h"
#include "runner/RemoteFileCommands.h"
#include "runner/RemoteListing.h"
#include "runner/ScriptWalk.h"
#include "runner/TransferNames.h"
#include "runner/TransferStep.h"
#include "runner/TreeTransfers.h"
#include "runner/VariableStore.h"
#include "script/ProtectedFields.h"
#include "script/ScriptFile.h"

namespace {

constexpr unsigned kHoldupInterval = 30000;
// After Cancel, a reply of the server (the end of an aborted transfer, QUIT's reply) is waited for at most
// this long, so that a cancelled run ends promptly whatever the server does.
constexpr int kCancelledReplyWait = 2000;
// Posted by StartSoon: the run starts.
constexpr UINT kStartRunMessage = WM_APP + 1;

std::string FolderOfProgram(const CommandLine& commandLine) {
  return ExtractFilePath(commandLine.Argument(0));
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  for (int i = 0; i <= ParamCount(); ++i) {
    arguments.push_back(ParamStr(i));
  }
  return arguments;
}

}  // namespace

// The rooms of a run, each with the services it uses. The families register their handlers in the one
// command table the walk dispatches through.
struct TScriptVantorel::Rooms {
  explicit Rooms(TScriptVantorel& w)
      : variables(*w.Numbers),
        rewriter(variables, *w.fLog, w.fNow),
        walk(rewriter, commands, w.fState, *w.fLog, w.fCommandLine, w.fLoop),
        probes(w.fState, *w.fLog, local, *w.FTP),
        conditions(w.fState, probes),
        transferTimer(*w.TTimeOut, w.fState),
        steps(*w.FTP, w.fState, *w.fLog, transferTimer),
        ftpEvents({*w.FTP, w.fState, *w.fLog, w.fNow, transferTimer,
                   [&w](const std::string& caption) { w.Panel2->SetCaption(caption); },
                   [&w] { return w.Closing(); }}),
        settings(*w.FTP, w.fState, *w.fLog, w.fDesktop, w.fLoop),
        control(walk, conditions, variables, w.fDesktop),
        ftp({*w.FTP, w.fState, *w.fLog, w.fNow, variables, steps, *w.Holdup, w.fLoop}),
        remote({*w.FTP, w.fState, *w.fLog, w.fNow, variables, walk}),
        local({w.fState, *w.fLog, w.fNow, variables, walk, *w.Process1, w.fLoop}),
        dated({*w.FTP, w.fState, *w.fLog, w.fNow, variables, steps}),
        trees({*w.FTP, w.fState, *w.fLog, w.fNow, steps, w.fLoop}),
        dialUp({w.fState, *w.fLog, *w.DialUp, *w.ExecDial, w.fProgramFolder, w.fLoop}),
        mail({w.fState, *w.fLog, variables, *w.msMessage1, *w.SendEmailMessage,
              ExtractFileName(w.Argument(1))}),
        families{&settings, &control, &ftp, &remote, &local, &dated, &trees, &dialUp, &mail} {
    for (CommandFamily* family : families) {
      family->Register(commands);
    }
  }

  VariableStore variables;
  LineRewriter rewriter;
  CommandTable commands;
  ScriptWalk walk;
  FileProbes probes;
  Conditions conditions;
  TransferTimer transferTimer;
  TransferSteps steps;
  FtpEvents ftpEvents;
  SettingsCommands settings;
  ControlCommands control;
  FtpCommands ftp;
  RemoteFileCommands remote;
  LocalFileCommands local;
  DatedTransfers dated;
  TreeTransfers trees;
  DialUpCommands dialUp;
  MailCommands mail;
  std::vector<CommandFamily*> families;
};

// The classes of the components the window's form resource holds besides the standard controls.
void RegisterRunnerComponents() {
  RegisterStdControls();
  RegisterClass<TProcess>();
  RegisterClass<TAppException>();
  RegisterClass<TNetFTP>();
  RegisterClass<TParser>();
  RegisterMailComponents();
}

TScriptVantorel::TScriptVantorel(TComponent* owner) : TScriptVantorel(owner, Setup{}) {}

TScriptVantorel::TScriptVantorel(TComponent* owner, Setup setup)
    : TForm(owner),
      fLoop(plat::MainLoop()),
      fOwnDesktop(setup.desktop ? nullptr : std::make_unique<FormDesktop>()),
      fDesktop(setup.desktop ? *setup.desktop : *fOwnDesktop),
      fCommandLine(setup.arguments.empty() ? CommandLineArguments() : std::move(setup.arguments)),
      fProgramFolder(setup.programFolder.empty() ? FolderOfProgram(fCommandLine) : setup.programFolder),
      fNow(setup.now ? std::move(setup.now) : std::function<TDateTime()>([] { return Now(); })) {
  // The script path is made absolute now, so that the history file lands beside the script whatever
  // folder the script changes to.
  const std::string script = Argument(1);
  fScriptPath = script.empty() ? script : ExpandFileName(script);
  fHistoryFile = HistoryFileName(fScriptPath);
  CreateOwnParts();
  static const bool registered = [] {
    RegisterRunnerComponents();
    return true;
  }();
  (void)registered;
  InitFromResource(kScriptVantorelForm);
  AppException1->SetDesktop(&fDesktop);
}

TScriptVantorel::~TScriptVantorel() {
  // The client closes a connection left open as it goes: its disconnect event then logs nothing.
  fTerminating = true;
  // The exception handler goes with the window, unless the application that holds it goes as well.
  const TComponent* owner = Owner();
  if (fHandlesExceptions && (owner == nullptr || !owner->ComponentState().Contains(csDestroying))) {
    Application->OnException = nullptr;
  }
  if (fStartWindow != nullptr) {
    fLoop.DeallocateHWnd(fStartWindow);
  }
  // The owned components go while this window's members and rooms, which their events reach, still exist.
  DestroyComponents();
}

void TScriptVantorel::Publish(Publisher<TScriptVantorel>& p) {
  p.Field("Panel1", &TScriptVantorel::Panel1);
  p.Field("FlxFill1", &TScriptVantorel::FlxFill1);
  p.Field("Bevel2", &TScriptVantorel::Bevel2);
  p.Field("FlxLabelFill1", &TScriptVantorel::FlxLabelFill1);
  p.Field("Memo2", &TScriptVantorel::Memo2);
  p.Field("Panel2", &TScriptVantorel::Panel2);
  p.Field("Button1", &TScriptVantorel::Button1);
  p.Field("Starta", &TScriptVantorel::Starta);
  p.Field("Halta", &TScriptVantorel::Halta);
  p.Field("Holdup", &TScriptVantorel::Holdup);
  p.Field("TTimeOut", &TScriptVantorel::TTimeOut);
  p.Field("Process1", &TScriptVantorel::Process1);
  p.Field("ExecDial", &TScriptVantorel::ExecDial);
  p.Field("DialUp", &TScriptVantorel::DialUp);
  p.Field("AppException1", &TScriptVantorel::AppException1);
  p.Field("FTP", &TScriptVantorel::FTP);
  p.Field("Numbers", &TScriptVantorel::Numbers);
  p.Field("msMessage1", &TScriptVantorel::msMessage1);
  p.Field("SendEmailMessage", &TScriptVantorel::SendEmailMessage);
  p.Method("FormCreate", &TScriptVantorel::FormCreate);
  p.Method("FormDestroy", &TScriptVantorel::FormDestroy);
  p.Method("FormShow", &TScriptVantorel::FormShow);
  p.Method("Button1Click", &TScriptVantorel::Button1Click);
  p.Method("StartaTimer", &TScriptVantorel::StartaTimer);
  p.Method("HaltaTimer", &TScriptVantorel::HaltaTimer);
  p.Method("HoldupTimer", &TScriptVantorel::HoldupTimer);
  p.Method("TTimeOutTimer", &TScriptVantorel::TTimeOutTimer);
  p.Method("Process1Finished", &TScriptVantorel::Process1Finished);
  p.Method("ExecDialFinished", &TScriptVantorel::ExecDialFinished);
  p.Method("DialUpStatusChange", &TScriptVantorel::DialUpStatusChange);
  p.Method("NumbersParserError", &TScriptVantorel::NumbersParserError);
  p.Method("FTPHostResolved", &TScriptVantorel::FTPHostResolved);
  p.Method("FTPInvalidHost", &TScriptVantorel::FTPInvalidHost);
  p.Method("FTPConnectionFailed", &TScriptVantorel::FTPConnectionFailed);
  p.Method("FTPAuthenticationNeeded", &TScriptVantorel::FTPAuthenticationNeeded);
  p.Method("FTPAuthenticationFailed", &TScriptVantorel::FTPAuthenticationFailed);
  p.Method("FTPConnect", &TScriptVantorel::FTPConnect);
  p.Method("FTPTransactionStart", &TScriptVantorel::FTPTransactionStart);
  p.Method("FTPTransactionStop", &TScriptVantorel::FTPTransactionStop);
  p.Method("FTPPacketRecvd", &TScriptVantorel::FTPPacketRecvd);
  p.Method("FTPPacketSent", &TScriptVantorel::FTPPacketSent);
  p.Method("FTPFailure", &TScriptVantorel::FTPFailure);
  p.Method("FTPError", &TScriptVantorel::FTPError);
  p.Method("FTPDisconnect", &TScriptVantorel::FTPDisconnect);
  p.Method("FTPStatus", &TScriptVantorel::FTPStatus);
}

// What the window makes itself: the default end of the process.
void TScriptVantorel::CreateOwnParts() {
  OnEndProcess = [](int exitStatus) {
    std::fflush(stdout);
    std::_Exit(exitStatus);
  };
}

void TScriptVantorel::Loaded() {
  TForm::Loaded();
  MakeRooms();
}

void TScriptVantorel::MakeRooms() {
  fLog = std::make_unique<MemoRunLog>(*Memo2, [this](const std::string& line) {
    if (OnLogLine) {
      OnLogLine(line);
    }
  });
  fRooms = std::make_unique<Rooms>(*this);
  FTP->OnListingCopyFailed = [this](TNetSock*, const std::string& reason) {
    fRooms->ftpEvents.ListingCopyFailed(reason);
  };
}

bool TScriptVantorel::Closing() const {
  return fTerminating || fLoop.Terminated();
}

// ---- Form events ----------------------------------------------------------------------------------------

void TScriptVantorel::FormCreate(TObject*) {
  fState.currentLocalDir = GetCurrentDir();
  fState.errorDialogs = true;
  // Exceptions that leave a timer or event handler go to the exception logger, which with the window's
  // settings neither shows nor records them.
  fHandlesExceptions = true;
  GetApplication()->OnException = [this](TObject* sender, Exception& error) {
    AppException1->ExceptionHandler(sender, error);
  };
  fState.aborted = false;
  fState.forceLower = false;
  fState.forceUpper = false;
  fState.success = true;
  fRooms->variables.Clear();
}

void TScriptVantorel::FormDestroy(TObject*) {
  fRooms->variables.Clear();
}

void TScriptVantorel::FormShow(TObject*) {
  fState.disconnecting = false;
  if (StartWhenShown) {
    StartSoon();
    return;
  }
  Starta->SetEnabled(true);
}

// The run starts from the loop as soon as it turns, through a message-only window of its own (the form's
// window may never be made).
void TScriptVantorel::StartSoon() {
  if (fStartWindow == nullptr) {
    fStartWindow = fLoop.AllocateHWnd([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg == kStartRunMessage) {
        fState.disconnecting = false;
        StartaTimer(nullptr);
      }
      return 0;
    });
  }
  fLoop.PostMessage(fStartWindow, kStartRunMessage, 0, 0);
}

void TScriptVantorel::StartaTimer(TObject*) {
  Starta->SetEnabled(false);
  RunScript();
}

void TScriptVantorel::HaltaTimer(TObject*) {
  // The first tick waits one more interval, so the window closes about two seconds after the run.
  if (++fHaltTicks >= 2) {
    CloseAfterRun();
  }
}

void TScriptVantorel::CloseAfterRun() {
  if (fClosed) {
    return;
  }
  fClosed = true;
  for (TTimer* timer : {Starta, Halta, Holdup, TTimeOut}) {
    timer->SetEnabled(false);
  }
  Close();
}

// A disconnect hung: the log is still saved (local file work only) before the process ends.
void TScriptVantorel::HoldupTimer(TObject*) {
  Holdup->SetEnabled(false);
  for (CommandFamily* family : fRooms->families) {
    family->CloseAfterFailure();
  }
  fRunFailed = true;
  fLog->AddLogLine("Error: The disconnect did not finish within " + IntToStr(kHoldupInterval / 1000) +
                   " seconds");
  EndLog();
  if (OnEndProcess) {
    OnEndProcess(1);
  }
}

void TScriptVantorel::TTimeOutTimer(TObject*) {
  fRooms->ftpEvents.TransferTimedOut();
}

// Cancel: the walk ends before its next line, and each family stops what it runs. A run cancelled while
// it runs ends with status 1 and says so on standard error.
void TScriptVantorel::Button1Click(TObject*) {
  if (fRunning && fCancelStatus == 0) {
    fCancelStatus = 1;
    std::fputs("cancelled\n", stderr);
    std::fflush(stderr);
  }
  const int timeout = FTP->Timeout();
  FTP->SetTimeout(timeout > 0 ? std::min(timeout, kCancelledReplyWait) : kCancelledReplyWait);
  fState.aborted = true;
  for (CommandFamily* family : fRooms->families) {
    family->Cancel();
  }
}

void TScriptVantorel::CancelBySignal(int signal) {
  if (fRunning && fCancelStatus == 0) {
    fCancelStatus = 128 + signal;
    std::fputs("cancelled\n", stderr);
    std::fflush(stderr);
  }
  Button1Click(nullptr);
  // A box waiting for a person is answered as its close box would answer it; the run then ends.
  fDesktop.CloseBoxes();
}

void TScriptVantorel::NumbersParserError(TCustomParser*, const Exception& error) {
  fLog->AddLogLine("   ---> Math parsing error: \"" + error.Message() + "\"");
}

void TScriptVantorel::Process1Finished(TObject*, int) {
  fState.programFinished = true;
}

void TScriptVantorel::ExecDialFinished(TObject*, int) {
  fState.dialerFinished = true;
}

// The runner never dials through DialUp itself; a dial the component makes would report here.
void TScriptVantorel::DialUpStatusChange(TObject*, const std::string& RASStatusStr) {
  fRooms->dialUp.StatusChange(RASStatusStr);
}

// ---- Events of the FTP client -------------------------------------------------------------------------

void TScriptVantorel::FTPHostResolved(TNetSock*) {
  fRooms->ftpEvents.HostResolved();
}
void TScriptVantorel::FTPInvalidHost(TNetSock*, bool& handled) {
  fRooms->ftpEvents.InvalidHost(handled);
}
void TScriptVantorel::FTPConnectionFailed(TNetSock*) {
  fRooms->ftpEvents.ConnectionFailed();
}
void TScriptVantorel::FTPAuthenticationNeeded(TNetSock*, bool& handled) {
  fRooms->ftpEvents.AuthenticationNeeded(handled);
}
void TScriptVantorel::FTPAuthenticationFailed(TNetSock*, bool& handled) {
  fRooms->ftpEvents.AuthenticationFailed(handled);
}
void TScriptVantorel::FTPConnect(TNetSock*) {
  fRooms->ftpEvents.Connected();
}
void TScriptVantorel::FTPTransactionStart(TNetSock*) {
  fRooms->ftpEvents.TransactionStart();
}
void TScriptVantorel::FTPTransactionStop(TNetSock*) {
  fRooms->ftpEvents.TransactionStop();
}
void TScriptVantorel::FTPPacketRecvd(TNetSock*) {
  fRooms->ftpEvents.PacketReceived();
}
void TScriptVantorel::FTPPacketSent(TNetSock*) {
  fRooms->ftpEvents.PacketSent();
}
void TScriptVantorel::FTPFailure(TNetSock*, bool& handled, TCmdType transType) {
  fRooms->ftpEvents.Failure(handled, transType);
}
void TScriptVantorel::FTPError(TNetSock*, std::uint16_t errorNumber, const std::string& errorMessage) {
  fRooms->ftpEvents.Error(errorNumber, errorMessage);
}
void TScriptVantorel::FTPDisconnect(TNetSock*) {
  fRooms->ftpEvents.Disconnected();
}
void TScriptVantorel::FTPStatus(TNetSock*, const std::string& status) {
  fRooms->ftpEvents.Status(status);
}

// ---- The run --------------------------------------------------------------------------------------------

std::uint64_t TScriptVantorel::LinesWalked() const {
  return fRooms->walk.LinesWalked();
}

void TScriptVantorel::RunScript() {
  fState.aborted = false;
  fState.disconnecting = false;
  fRunFailed = false;
  fHistoryFailed = false;
  fCancelStatus = 0;
  fRunning = true;
  fLog->Clear();
  fLog->AddLogLine("**** " + DateTimeToStr(fNow()) + ": Start script " + ExtractFileName(Argument(1)) +
                   " ****");
  fLog->AddLogLine("");
  {
    TStringList script;
    try {
      LoadAndRun(script);
    } catch (const Exception& error) {
      HandleRunError(error.Message());
    } catch (const std::exception& error) {
      HandleRunError(error.what());
    }
  }
  EndLog();
  fRunning = false;
  if (CloseWhenRunEnds) {
    Update();  // the last picture of the window shows the whole log
    CloseAfterRun();
  } else {
    Halta->SetEnabled(true);
  }
}

void TScriptVantorel::LoadAndRun(TStringList& script) {
  LoadScriptFile(fScriptPath.empty() ? Argument(1) : fScriptPath, script);
  SkipByteOrderMark(script);
  ExpandIncludes(script, fScriptPath, fProgramFolder);
  UnscrambleScriptFields(script);
  ExecuteScriptLines(script);
}

// The walk ended with an error: an open FTP connection is closed (a disconnect that hangs ends the
// program through Holdup) and each family closes what it opened.
void TScriptVantorel::HandleRunError(const std::string& message) {
  fRunFailed = true;
  Holdup->SetEnabled(true);
  // A reply's own line end would leave an empty line after it.
  fLog->AddLogLine("Error: " + LogMessage(message));
  fState.disconnecting = true;
  if (FTP->IsConnected()) {
    try {
      FTP->Disconnect();
    } catch (const Exception&) {
      Holdup->SetEnabled(false);  // the disconnect ended, though not well: the run ends as planned
    }
  }
  fState.disconnecting = false;
  for (CommandFamily* family : fRooms->families) {
    family->CloseAfterFailure();
  }
}

void TScriptVantorel::EndLog() {
  fLog->AddLogLine("");
  fLog->AddLogLine("**** " + DateTimeToStr(fNow()) + ": End script " + ExtractFileName(Argument(1)) +
                   " ****");
  fLog->AddLogLine("");
  try {
    SaveHistory();
  } catch (const Exception& error) {
    // A history that cannot be written does not keep the window open, but the run is not a success.
    fHistoryFailed = true;
    std::fprintf(stderr, "%s\n", error.Message().c_str());
    std::fflush(stderr);
  }
}

// The history file: the memo's lines, each followed by CR LF, put in place whole.
void TScriptVantorel::SaveHistory() {
  WriteHistoryFile(fHistoryFile, fLog->Text());
}

// ---- The interpreter and its rooms, under the names the window keeps ------------------------------------

void TScriptVantorel::RestrictCommands(const std::function<void(CommandTable& commands)>& restrict) {
  restrict(fRooms->commands);
}

void TScriptVantorel::ExecuteScriptLines(const TStrings& script) {
  fRooms->variables.DefineRunnerVariables(fCommandLine, fProgramFolder, fNow());
  for (CommandFamily* family : fRooms->families) {
    family->WalkStarting();
  }
  fRooms->walk.Run(script);
}

bool TScriptVantorel::EvaluateCondition(const std::string& text) {
  return fRooms->conditions.EvaluateCondition(text);
}

TScriptVantorel::Operand TScriptVantorel::EvaluateOperand(const std::string& text) {
  return fRooms->conditions.EvaluateOperand(text);
}

std::string TScriptVantorel::GetCharVariable(const std::string& name) const {
  return fRooms->variables.GetCharVariable(name);
}

void TScriptVantorel::SetCharVariable(const std::string& name, const std::string& value) {
  fRooms->variables.SetCharVariable(name, value);
}

bool TScriptVantorel::IsNumericVariable(const std::string& name) const {
  return fRooms->variables.IsNumericVariable(name);
}

std::string TScriptVantorel::NumericVariableText(const std::string& name) const {
  return fRooms->variables.NumericVariableText(name);
}

std::string TScriptVantorel::ExpandVariables(const std::string& line) const {
  return fRooms->rewriter.ExpandVariables(line);
}

std::string TScriptVantorel::RewriteLine(const std::string& line) {
  return fRooms->rewriter.RewriteLine(line);
}

const TStrings& TScriptVantorel::CharVariables() const {
  return fRooms->variables.CharVariables();
}
