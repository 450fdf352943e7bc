// TRichPrntProgDlg: the small stay-on-top window that shows a print job's progress: its status, the job's
// title and the page being printed. A drag on its border moves it rather than sizing it.
#pragma once

#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"

class TRichPrntProgDlg : public TForm {
  OSTWICK_CLASS(TRichPrntProgDlg, TForm)

 public:
  explicit TRichPrntProgDlg(TComponent* owner);
  static void Publish(Publisher<TRichPrntProgDlg>& p);

  TBevel* Bevel1 = nullptr;
  TLabel* lblStatus = nullptr;
  TLabel* lblTitle = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* lblPageNumber = nullptr;

  void WndProc(TMessage& message) override;
};
