// The About box: the program's name in large filled letters over a square gradient, a black memo with the
// contact lines in yellow, the version, the maker's line and two links (e-mail and web site) opened with
// xdg-open. While the box is shown a flash of lightning plays over the memo 200 ms after it opens and
// then every 20 seconds, as steps of its timer on the event loop, so the box keeps answering meanwhile.
// The clip is "lightng2.Avi" in the program folder; without it the flash shows an empty black panel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/extras/LkLabel.h"
#include "components/fills/flxextcS.h"
#include "components/fills/flxform.h"
#include "components/tools/UxGrdCpt.h"
#include "framework/controls/Forms.h"
#include "framework/controls/Timer.h"
#include "framework/stdctrls/Animate.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"
#include "platform/core/Clock.h"
#include "platform/sys/Process.h"

extern const char kFTPaboutForm[];

// The addresses the links open and the lines of the memo.
inline constexpr const char* kAboutMailAddress = "mailto:vantorel@example.org";
inline constexpr const char* kAboutWebAddress = "https://vantorel.example.org/";

class TFTPabout : public TForm {
  OSTWICK_CLASS(TFTPabout, TForm)

 public:
  // `programFolder` holds the clip; the running program's folder when empty.
  explicit TFTPabout(TComponent* owner, const std::string& programFolder = "");
  static void Publish(Publisher<TFTPabout>& p);

  TFlxFill* FlxFill1 = nullptr;
  TMemo* Memo1 = nullptr;
  TPanel* Panel1 = nullptr;
  TAnimate* Animate1 = nullptr;
  TFlxLabelFill* FlxLabelFill1 = nullptr;
  TFlxLabelFill* FlxLabelFill2 = nullptr;
  TLabel* Label1 = nullptr;
  TLkLabel* LkLabel1 = nullptr;
  TLkLabel* LkLabel3 = nullptr;
  TLkLabel* LkLabel5 = nullptr;
  TButton* Button1 = nullptr;
  TTimer* Timer1 = nullptr;
  TUxGradientCaption* UxGradientCaption1 = nullptr;
  TFlxForm* FlxForm1 = nullptr;

  void FormCreate(TObject* sender);
  void FormShow(TObject* sender);
  void FormHide(TObject* sender);
  void Timer1Timer(TObject* sender);
  void LkLabel3MouseEnter(TObject* sender);
  void LkLabel3MouseExit(TObject* sender);
  void LkLabel3Click(TObject* sender);
  void LkLabel5Click(TObject* sender);
  void Button1Click(TObject* sender);

  // Woken when a program started for a link ends (may be null).
  void SetOpenerWaker(std::shared_ptr<plat::Waker> waker) { fOpenerWaker = std::move(waker); }
  // The programs started for the links that are still running or were not looked at since they ended.
  const std::vector<std::unique_ptr<plat::ChildProcess>>& Opened() const { return fOpened; }

 private:
  // The flash's steps: show the panel, play the clip, hide the panel.
  enum class FlashStep { ShowPanel, Play, HidePanel };

  // Opens the address with xdg-open; false when it is not installed or could not be started.
  bool OpenAddress(const std::string& address);
  void SetCaptions();

  std::string fProgramFolder;
  FlashStep fStep = FlashStep::ShowPanel;
  std::shared_ptr<plat::Waker> fOpenerWaker;
  std::vector<std::unique_ptr<plat::ChildProcess>> fOpened;
};
