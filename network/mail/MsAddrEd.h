// TMailAddressDlg: the small modal dialog that edits one mail address (name and address).
#pragma once

#include <memory>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/StdCtrls.h"
#include "network/mail/MsMsgCls.h"

class TMailAddressDlg : public TForm {
  OSTWICK_CLASS(TMailAddressDlg, TForm)

 public:
  explicit TMailAddressDlg(TComponent* owner);
  ~TMailAddressDlg() override;
  static void Publish(Publisher<TMailAddressDlg>& p);

  TLabel* NameLabel = nullptr;
  TLabel* AddressLabel = nullptr;
  TEdit* NameEdit = nullptr;
  TEdit* AddressEdit = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void OKButtonClick(TObject* Sender);

  // Shows the dialog modally with a copy of the address; on OK the edited address is copied back. True on
  // OK.
  bool Execute(TmsMailAddress& address);
  // The dialog's own address.
  TmsMailAddress* MailAddress() const { return fAddress.get(); }

 private:
  std::unique_ptr<TmsMailAddress> fAddress;
};
