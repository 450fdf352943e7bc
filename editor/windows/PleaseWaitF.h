// The progress window shown while a stand-alone program is built: "Please wait..." beside a small
// hourglass, and a ticker of dashes along the bottom that TickPleaseWait advances. It stays on top of
// other windows.
#pragma once

#include "components/fills/flxctrlA.h"
#include "components/tools/UxLabel.h"
#include "editor/core/PleaseWaitTicker.h"
#include "framework/controls/Forms.h"
#include "framework/stdctrls/StdCtrls.h"

extern const char kPleaseWaitForm[];

class TPleaseWait : public TForm {
  OSTWICK_CLASS(TPleaseWait, TForm)

 public:
  explicit TPleaseWait(TComponent* owner);
  ~TPleaseWait() override;
  static void Publish(Publisher<TPleaseWait>& p);

  TFlxNImage* FlxNImage1 = nullptr;
  TLabel* Label1 = nullptr;
  TUxLabel* UxLabel1 = nullptr;

  // One more dash on the ticker (a single one after 36), painted at once; then pending messages run.
  void Tick();

 private:
  PleaseWaitTicker fTicker;
};

// The progress window the editor made last and has not freed yet; null when there is none.
extern TPleaseWait* PleaseWait;

// Advances the ticker of PleaseWait; nothing when there is none.
void TickPleaseWait();
