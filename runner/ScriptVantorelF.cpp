#include "runner/ScriptVantorelF.h"

#include <cstdio>
#include <cstdlib>

#include "editor/shared/ProtectedFields.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/System.h"
#include "framework/stdctrls/StdCtrls.h"
#include "runner/ScriptFile.h"

namespace {

constexpr unsigned kHoldupInterval = 30000;
// New log lines reach the memo in batches at most this long after they were logged: appending to the
// memo and painting it cost time in proportion to its text, which a batch pays once.
constexpr unsigned kLogRefreshInterval = 100;

std::string FolderOfProgram(const std::vector<std::string>& arguments) {
  return arguments.empty() ? std::string() : ExtractFilePath(arguments[0]);
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  for (int i = 0; i <= ParamCount(); ++i) {
    arguments.push_back(ParamStr(i));
  }
  return arguments;
}

}  // namespace

// The classes of the components the window's form resource holds besides the standard controls.
void RegisterRunnerComponents() {
  RegisterStdControls();
  RegisterClass<TProcess>();
  RegisterClass<TAppException>();
  RegisterClass<TNetFTP>();
  RegisterClass<TParser>();
}

TScriptVantorel::TScriptVantorel(TComponent* owner) : TScriptVantorel(owner, Setup{}) {}

TScriptVantorel::TScriptVantorel(TComponent* owner, Setup setup)
    : TForm(owner),
      fLoop(plat::MainLoop()),
      fOwnDesktop(setup.desktop ? nullptr : std::make_unique<FormDesktop>()),
      fDesktop(setup.desktop ? *setup.desktop : *fOwnDesktop),
      fArguments(setup.arguments.empty() ? CommandLineArguments() : std::move(setup.arguments)),
      fProgramFolder(setup.programFolder.empty() ? FolderOfProgram(fArguments) : setup.programFolder),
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
  // The owned components go while this window's members, which their events reach, still exist.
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
  p.Field("AppException1", &TScriptVantorel::AppException1);
  p.Field("FTP", &TScriptVantorel::FTP);
  p.Field("Numbers", &TScriptVantorel::Numbers);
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

// What the window makes itself: the log's refresh timer (no component of the form, so not in its
// resource) and the default end of the process.
void TScriptVantorel::CreateOwnParts() {
  fLogRefresh = std::make_unique<TTimer>(nullptr);
  fLogRefresh->SetEnabled(false);
  fLogRefresh->SetInterval(kLogRefreshInterval);
  fLogRefresh->OnTimer = [this](TObject*) { FlushLog(); };
  OnEndProcess = [](int exitStatus) {
    std::fflush(stdout);
    std::_Exit(exitStatus);
  };
}

std::string TScriptVantorel::Argument(std::size_t index) const {
  return index < fArguments.size() ? fArguments[index] : std::string();
}

// ---- Form events ----------------------------------------------------------------------------------------

void TScriptVantorel::FormCreate(TObject*) {
  fCurrentLocalDir = GetCurrentDir();
  fErrorDialogs = true;
  // Exceptions that leave a timer or event handler go to the exception logger, which with the window's
  // settings neither shows nor records them.
  fHandlesExceptions = true;
  GetApplication()->OnException = [this](TObject* sender, Exception& error) {
    try {
      AppException1->ExceptionHandler(sender, error);
    } catch (...) {
    }
  };
  fAborted = false;
  fForceLower = false;
  fForceUpper = false;
  fSuccess = true;
  fCharVariables.Clear();
  fNumericNames.Clear();
}

void TScriptVantorel::FormDestroy(TObject*) {
  fCharVariables.Clear();
  fNumericNames.Clear();
}

void TScriptVantorel::FormShow(TObject*) {
  fDisconnecting = false;
  Starta->SetEnabled(true);
}

void TScriptVantorel::StartaTimer(TObject*) {
  Starta->SetEnabled(false);
  RunScript();
}

void TScriptVantorel::HaltaTimer(TObject*) {
  // The first tick waits one more interval, so the window closes about two seconds after the run.
  if (++fHaltTicks >= 2 && !fClosed) {
    fClosed = true;
    for (TTimer* timer : {Starta, Halta, Holdup, TTimeOut}) {
      timer->SetEnabled(false);
    }
    Close();
  }
}

void TScriptVantorel::HoldupTimer(TObject*) {
  // A disconnect hung: the log is still saved (local file work only) before the process ends.
  Holdup->SetEnabled(false);
  try {
    HangUpOwnedConnection();
  } catch (...) {
  }
  fRunFailed = true;
  AddLogLine("Error: The disconnect did not finish within " + IntToStr(kHoldupInterval / 1000) + " seconds");
  EndLog();
  if (OnEndProcess) {
    OnEndProcess(1);
  }
}

void TScriptVantorel::Button1Click(TObject*) {
  fAborted = true;
  try {
    FTP->Abort();
  } catch (...) {
  }
  try {
    CancelMailTransfer();
  } catch (...) {
  }
}

void TScriptVantorel::NumbersParserError(TCustomParser*, const Exception& error) {
  AddLogLine("   ---> Math parsing error: \"" + error.Message() + "\"");
}

void TScriptVantorel::ExecDialFinished(TObject*, int) {
  fDialerFinished = true;
}

bool TScriptVantorel::ExecuteProgram(const std::string& command, bool wait) {
  Process1->SetCommand(command);
  Process1->SetWait(wait);
  Process1->Execute();
  return !Process1->CouldNotStart();
}

// ---- The run log ----------------------------------------------------------------------------------------

void TScriptVantorel::AddLogLine(const std::string& text) {
  try {
    if (fPendingLines > 0) {
      fPendingLog += "\r\n";
    }
    fPendingLog += text;
    ++fPendingLines;
    if (!fLogRefresh->Enabled()) {
      fLogRefresh->SetEnabled(true);
    }
    if (OnLogLine) {
      OnLogLine(text);
    }
  } catch (...) {
    // A failing log must not end the run.
  }
}

void TScriptVantorel::FlushLog() {
  fLogRefresh->SetEnabled(false);
  if (fPendingLines == 0) {
    return;
  }
  std::string lines = std::move(fPendingLog);
  fPendingLog.clear();
  fPendingLines = 0;
  try {
    // One append of all waiting lines: the memo splits them at their CR LF.
    Memo2->Lines()->Add(lines);
  } catch (...) {
  }
}

// ---- The run --------------------------------------------------------------------------------------------

void TScriptVantorel::RunScript() {
  fAborted = false;
  fDisconnecting = false;
  fRunFailed = false;
  const std::string argument = Argument(1);
  fPendingLog.clear();
  fPendingLines = 0;
  Memo2->Lines()->Clear();
  AddLogLine("**** " + DateTimeToStr(fNow()) + ": Start script " + ExtractFileName(argument) + " ****");
  AddLogLine("");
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
  Halta->SetEnabled(true);
}

void TScriptVantorel::LoadAndRun(TStringList& script) {
  LoadScriptFile(fScriptPath.empty() ? Argument(1) : fScriptPath, script);
  ExpandIncludes(script, fScriptPath, fProgramFolder);
  UnscrambleScriptFields(script);
  ExecuteScriptLines(script);
}

void TScriptVantorel::HandleRunError(const std::string& message) {
  fRunFailed = true;
  Holdup->SetEnabled(true);
  AddLogLine("Error: " + message);
  fDisconnecting = true;
  if (FTP->IsConnected()) {
    try {
      FTP->Disconnect();
    } catch (...) {
      Holdup->SetEnabled(false);
    }
  }
  fDisconnecting = false;
  try {
    HangUpOwnedConnection();
  } catch (...) {
  }
}

void TScriptVantorel::EndLog() {
  AddLogLine("");
  AddLogLine("**** " + DateTimeToStr(fNow()) + ": End script " + ExtractFileName(Argument(1)) + " ****");
  AddLogLine("");
  try {
    SaveHistory();
  } catch (...) {
    // The window closes all the same.
  }
}

// The history file: the memo's lines, each followed by CR LF.
void TScriptVantorel::SaveHistory() {
  FlushLog();
  Memo2->Lines()->SaveToFile(fHistoryFile);
}
