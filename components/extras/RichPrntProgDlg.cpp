/*
 * Builds the print-progress form from its stored form description and publishes its five controls
 * by name so that loading binds them. Its window procedure turns every border hit into a caption
 * hit.
 */
#include "components/extras/RichPrntProgDlg.h"

extern const char kRichPrntProgDlgForm[];

TRichPrntProgDlg::TRichPrntProgDlg(TComponent* owner) : TForm(owner) {
  RegisterStdControls();
  InitFromResource(kRichPrntProgDlgForm);
}

void TRichPrntProgDlg::Publish(Publisher<TRichPrntProgDlg>& p) {
  p.Field("Bevel1", &TRichPrntProgDlg::Bevel1);
  p.Field("lblStatus", &TRichPrntProgDlg::lblStatus);
  p.Field("lblTitle", &TRichPrntProgDlg::lblTitle);
  p.Field("Label1", &TRichPrntProgDlg::Label1);
  p.Field("lblPageNumber", &TRichPrntProgDlg::lblPageNumber);
}

void TRichPrntProgDlg::WndProc(TMessage& m) {
  TForm::WndProc(m);
  // The default handling runs first so that its hit code can be replaced; HTLEFT through
  // HTBOTTOMRIGHT are the sizing edges and corners, and reporting them as HTCAPTION makes a drag
  // move the window.
  if (m.msg == WM_NCHITTEST && m.result >= HTLEFT && m.result <= HTBOTTOMRIGHT) {
    m.result = HTCAPTION;
  }
}
