#include "runner/ScriptVantorelF.h"

#include <cstdio>
#include <cstdlib>

#include "editor/shared/ProtectedFields.h"
#include "framework/rtl/SysUtils.h"
#include "runner/ScriptFile.h"

namespace {

constexpr UINT kStartaInterval = 100;
constexpr UINT kHaltaInterval = 1000;
constexpr UINT kHoldupInterval = 30000;
constexpr UINT kTTimeOutInterval = 120000;

std::string FolderOfProgram(const std::vector<std::string>& arguments) {
  return arguments.empty() ? std::string() : ExtractFilePath(arguments[0]);
}

}  // namespace

TScriptVantorel::TScriptVantorel(plat::EventLoop& loop, RunnerDesktop& desktop, Setup setup)
    : Starta(loop, kStartaInterval),
      Halta(loop, kHaltaInterval),
      Holdup(loop, kHoldupInterval),
      TTimeOut(loop, kTTimeOutInterval),
      Components(loop, desktop),
      FTP(nullptr),
      fLoop(loop),
      fDesktop(desktop),
      fArguments(std::move(setup.arguments)),
      fProgramFolder(setup.programFolder.empty() ? FolderOfProgram(fArguments) : setup.programFolder),
      fNow(setup.now ? std::move(setup.now) : std::function<TDateTime()>([] { return Now(); })) {
  // The script path is made absolute now, so that the history file lands beside the script whatever
  // folder the script changes to.
  const std::string script = Argument(1);
  fScriptPath = script.empty() ? script : ExpandFileName(script);
  fHistoryFile = HistoryFileName(fScriptPath);
  FlxLabelFill1.Caption = "Executing";
  Starta.OnTimer = [this](void* sender) { StartaTimer(sender); };
  Halta.OnTimer = [this](void* sender) { HaltaTimer(sender); };
  Holdup.OnTimer = [this](void* sender) { HoldupTimer(sender); };
  TTimeOut.OnTimer = [this](void* sender) { TTimeOutTimer(sender); };
  Numbers.OnParserError = [this](TCustomParser* sender, const Exception& error) {
    NumbersParserError(sender, error);
  };
  OnEndProcess = [](int exitStatus) {
    std::fflush(stdout);
    std::_Exit(exitStatus);
  };
  Components.OnProgramFinished = [this](int exitCode) { Process1Finished(nullptr, exitCode); };
  FTP.SetPort(21);
  FTP.SetReportLevel(0);
  FTP.SetPassive(false);
  FTP.SetProxyType(proxyUserAfterLogin);
  FTP.SetProxyPort(0);
  BindFtpEvents();
}

TScriptVantorel::~TScriptVantorel() {
  // The client closes a connection left open as it goes; the window's handlers no longer run then.
  fTerminating = true;
  ReleaseFtpEvents();
  Components.OnProgramFinished = nullptr;
  fLoop.SetExceptionHandler([](std::exception_ptr) {});
}

std::string TScriptVantorel::Argument(std::size_t index) const {
  return index < fArguments.size() ? fArguments[index] : std::string();
}

// ---- Form events ----------------------------------------------------------------------------------------

void TScriptVantorel::FormCreate(void*) {
  fCurrentLocalDir = GetCurrentDir();
  fErrorDialogs = true;
  // Exceptions that leave a timer or event handler go to the exception logger, which with the window's
  // settings neither shows nor records them.
  fLoop.SetExceptionHandler([this](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      try {
        Components.HandleException(e);
      } catch (...) {
      }
    } catch (...) {
    }
  });
  fAborted = false;
  fForceLower = false;
  fForceUpper = false;
  fSuccess = true;
  fCharVariables.Clear();
  fNumericNames.Clear();
}

void TScriptVantorel::FormDestroy(void*) {
  fCharVariables.Clear();
  fNumericNames.Clear();
}

void TScriptVantorel::FormShow(void*) {
  fDisconnecting = false;
  Starta.SetEnabled(true);
}

void TScriptVantorel::StartaTimer(void*) {
  Starta.SetEnabled(false);
  RunScript();
}

void TScriptVantorel::HaltaTimer(void*) {
  // The first tick waits one more interval, so the window closes about two seconds after the run.
  if (++fHaltTicks >= 2) {
    Halta.SetEnabled(false);
    Close();
  }
}

void TScriptVantorel::HoldupTimer(void*) {
  // A disconnect hung: the log is still saved (local file work only) before the process ends.
  Holdup.SetEnabled(false);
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

void TScriptVantorel::Button1Click(void*) {
  fAborted = true;
  try {
    FTP.Abort();
  } catch (...) {
  }
  try {
    CancelMailTransfer();
  } catch (...) {
  }
}

void TScriptVantorel::NumbersParserError(void*, const Exception& error) {
  AddLogLine("   ---> Math parsing error: \"" + error.Message() + "\"");
}

// ---- The run log ----------------------------------------------------------------------------------------

void TScriptVantorel::AddLogLine(const std::string& text) {
  try {
    Memo2.Lines.Add(text);
    if (OnLogLine) {
      OnLogLine(text);
    }
  } catch (...) {
    // A failing log must not end the run.
  }
}

// ---- The run --------------------------------------------------------------------------------------------

void TScriptVantorel::RunScript() {
  fAborted = false;
  fDisconnecting = false;
  fRunFailed = false;
  const std::string argument = Argument(1);
  Memo2.Lines.Clear();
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
  Halta.SetEnabled(true);
}

void TScriptVantorel::LoadAndRun(TStringList& script) {
  LoadScriptFile(fScriptPath.empty() ? Argument(1) : fScriptPath, script);
  ExpandIncludes(script, fScriptPath, fProgramFolder);
  UnscrambleScriptFields(script);
  ExecuteScriptLines(script);
}

void TScriptVantorel::HandleRunError(const std::string& message) {
  fRunFailed = true;
  Holdup.SetEnabled(true);
  AddLogLine("Error: " + message);
  fDisconnecting = true;
  if (FTP.IsConnected()) {
    try {
      FTP.Disconnect();
    } catch (...) {
      Holdup.SetEnabled(false);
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
    Memo2.Lines.SaveToFile(fHistoryFile);
  } catch (...) {
    // The window closes all the same.
  }
}

void TScriptVantorel::Close() {
  if (fClosed) {
    return;
  }
  fClosed = true;
  for (LoopTimer* timer : {&Starta, &Halta, &Holdup, &TTimeOut}) {
    timer->SetEnabled(false);
  }
  if (OnClose) {
    OnClose(fRunFailed ? 1 : 0);
  }
}
