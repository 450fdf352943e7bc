/*
 * Builds a fixed-size dialog that names the entry, shows the latest state text, and passes Cancel
 * clicks to OnCancel.
 */
#include "network/dialup/zumalink/DialerWindow.h"

DialerWindow::DialerWindow(TComponent* owner, const std::string& entry) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetCaption("Zumalink");
  SetPosition(poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(92);
  fEntryLabel = new TLabel(this);
  fEntryLabel->SetParent(this);
  fEntryLabel->SetBounds(12, 12, 276, 16);
  fEntryLabel->SetCaption("Dialling " + entry);
  fStateLabel = new TLabel(this);
  fStateLabel->SetParent(this);
  fStateLabel->SetBounds(12, 36, 276, 16);
  fCancelButton = new TButton(this);
  fCancelButton->SetParent(this);
  fCancelButton->SetBounds(213, 60, 75, 25);
  fCancelButton->SetCaption("Cancel");
  fCancelButton->SetCancel(true);
  fCancelButton->OnClick = [this](TObject*) {
    // When OnCancel is unset, a click does nothing.
    if (OnCancel) {
      OnCancel();
    }
  };
}

DialerWindow::~DialerWindow() {
  DestroyComponents();
}

void DialerWindow::ShowState(const std::string& text) {
  fStateLabel->SetCaption(text);
  // The label is repainted at once, because the dial runs on the UI thread while states arrive.
  Update();
}
