#include "runner/ScriptVantorelF.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "framework/rtl/SysUtils.h"
#include "framework/rtl/System.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/core/Check.h"
#include "runner/DialUpCommands.h"
#include "runner/FtpEvents.h"
#include "runner/VariableStore.h"

namespace {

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

ScriptRun::Surroundings SurroundingsOf(TScriptVantorel::Setup& setup) {
  CommandLine commandLine(setup.arguments.empty() ? CommandLineArguments() : std::move(setup.arguments));
  std::string programFolder =
      setup.programFolder.empty() ? FolderOfProgram(commandLine) : setup.programFolder;
  RunClock now = setup.now ? std::move(setup.now) : RunClock([] { return Now(); });
  return {std::move(commandLine), std::move(programFolder), std::move(now)};
}

}  // namespace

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
      fSurroundings(SurroundingsOf(setup)) {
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
  // The owned components go while the log and the run, which their events reach, still exist.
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
  MakeRun();
}

void TScriptVantorel::MakeRun() {
  OSTWICK_CHECK(Memo2 && Panel2 && FTP && Numbers && TTimeOut && Holdup && Process1 && ExecDial && DialUp &&
                    msMessage1 && SendEmailMessage,
                "the window's form resource holds every component the run is made of");
  fLog = std::make_unique<MemoRunLog>(*Memo2, [this](const std::string& line) {
    if (OnLogLine) {
      OnLogLine(line);
    }
  });
  fRun = std::make_unique<ScriptRun>(
      std::move(fSurroundings),
      ScriptRun::Parts{*FTP, *Numbers, *TTimeOut, *Holdup, *Process1, *ExecDial, *DialUp, *msMessage1,
                       *SendEmailMessage, *fLog, fDesktop, fLoop,
                       [this](const std::string& caption) { Panel2->SetCaption(caption); },
                       [this] { return Closing(); }});
  FTP->OnListingCopyFailed = [this](TNetSock*, const std::string& reason) {
    fRun->FtpEvents().ListingCopyFailed(reason);
  };
}

bool TScriptVantorel::Closing() const {
  return fTerminating || fLoop.Terminated();
}

// ---- Form events ----------------------------------------------------------------------------------------

void TScriptVantorel::FormCreate(TObject*) {
  // Exceptions that leave a timer or event handler go to the exception logger, which with the window's
  // settings neither shows nor records them.
  fHandlesExceptions = true;
  GetApplication()->OnException = [this](TObject* sender, Exception& error) {
    AppException1->ExceptionHandler(sender, error);
  };
  fRun->Prepare();
}

void TScriptVantorel::FormDestroy(TObject*) {
  fRun->Variables().Clear();
}

void TScriptVantorel::FormShow(TObject*) {
  fRun->State().disconnecting = false;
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
        fRun->State().disconnecting = false;
        StartaTimer(nullptr);
      }
      return 0;
    });
  }
  fLoop.PostMessage(fStartWindow, kStartRunMessage, 0, 0);
}

void TScriptVantorel::StartaTimer(TObject*) {
  Starta->SetEnabled(false);
  fRun->RunScript();
  if (CloseWhenRunEnds) {
    Update();  // the last picture of the window shows the whole log
    CloseAfterRun();
  } else {
    Halta->SetEnabled(true);
  }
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
  fRun->DisconnectHung();
  if (OnEndProcess) {
    OnEndProcess(1);
  }
}

void TScriptVantorel::TTimeOutTimer(TObject*) {
  fRun->FtpEvents().TransferTimedOut();
}

// Cancel: a run cancelled while it runs ends with status 1.
void TScriptVantorel::Button1Click(TObject*) {
  fRun->Cancel(1);
}

void TScriptVantorel::CancelBySignal(int signal) {
  fRun->Cancel(128 + signal);
  // A box waiting for a person is answered as its close box would answer it; the run then ends.
  fDesktop.CloseBoxes();
}

void TScriptVantorel::DisplayLost() {
  if (!fRun->Running()) {
    return;
  }
  fRun->EndAtOnce(128 + SIGHUP, "   ---> The display was lost: the run is cancelled");
  if (OnEndProcess) {
    OnEndProcess(fRun->ExitStatus());
  }
}

void TScriptVantorel::NumbersParserError(TCustomParser*, const Exception& error) {
  fLog->AddLogLine("   ---> Math parsing error: \"" + error.Message() + "\"");
}

void TScriptVantorel::Process1Finished(TObject*, int) {
  fRun->State().programFinished = true;
}

void TScriptVantorel::ExecDialFinished(TObject*, int) {
  fRun->State().dialerFinished = true;
}

// The runner never dials through DialUp itself; a dial the component makes would report here.
void TScriptVantorel::DialUpStatusChange(TObject*, const std::string& RASStatusStr) {
  fRun->DialUp().StatusChange(RASStatusStr);
}

// ---- Events of the FTP client -------------------------------------------------------------------------

void TScriptVantorel::FTPHostResolved(TNetSock*) {
  fRun->FtpEvents().HostResolved();
}
void TScriptVantorel::FTPInvalidHost(TNetSock*, bool& handled) {
  fRun->FtpEvents().InvalidHost(handled);
}
void TScriptVantorel::FTPConnectionFailed(TNetSock*) {
  fRun->FtpEvents().ConnectionFailed();
}
void TScriptVantorel::FTPAuthenticationNeeded(TNetSock*, bool& handled) {
  fRun->FtpEvents().AuthenticationNeeded(handled);
}
void TScriptVantorel::FTPAuthenticationFailed(TNetSock*, bool& handled) {
  fRun->FtpEvents().AuthenticationFailed(handled);
}
void TScriptVantorel::FTPConnect(TNetSock*) {
  fRun->FtpEvents().Connected();
}
void TScriptVantorel::FTPTransactionStart(TNetSock*) {
  fRun->FtpEvents().TransactionStart();
}
void TScriptVantorel::FTPTransactionStop(TNetSock*) {
  fRun->FtpEvents().TransactionStop();
}
void TScriptVantorel::FTPPacketRecvd(TNetSock*) {
  fRun->FtpEvents().PacketReceived();
}
void TScriptVantorel::FTPPacketSent(TNetSock*) {
  fRun->FtpEvents().PacketSent();
}
void TScriptVantorel::FTPFailure(TNetSock*, bool& handled, TCmdType transType) {
  fRun->FtpEvents().Failure(handled, transType);
}
void TScriptVantorel::FTPError(TNetSock*, std::uint16_t errorNumber, const std::string& errorMessage) {
  fRun->FtpEvents().Error(errorNumber, errorMessage);
}
void TScriptVantorel::FTPDisconnect(TNetSock*) {
  fRun->FtpEvents().Disconnected();
}
void TScriptVantorel::FTPStatus(TNetSock*, const std::string& status) {
  fRun->FtpEvents().Status(status);
}
