/*
 * Builds the address dialog from an embedded form description and edits one TmsMailAddress with
 * it. The form text names FormCreate, FormDestroy and OKButtonClick as handlers, and Publish binds
 * these, together with the control fields, by name. Execute copies the caller's address into the
 * dialog's own fAddress, shows the dialog modally and copies the address back only on OK.
 * TmsMailAddress::Edit creates a dialog for this and frees it afterwards.
 */
#include "network/mail/MsAddrEd.h"

namespace {

// OKButton is the default button with ModalResult 1; CancelButton is the cancel button with
// ModalResult 2. OnCreate, OnDestroy and OnClick name handlers that Publish must register.
constexpr const char* kAddressForm = R"form(object Address: TMailAddressDlg
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Address'
  ClientHeight = 124
  ClientWidth = 240
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  Position = poScreenCenter
  TextHeight = 13
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  object NameLabel: TLabel
    Left = 8
    Top = 8
    Width = 28
    Height = 13
    Caption = 'Name'
  end
  object AddressLabel: TLabel
    Left = 8
    Top = 48
    Width = 38
    Height = 13
    Caption = 'Address'
  end
  object NameEdit: TEdit
    Left = 8
    Top = 24
    Width = 224
    Height = 21
    TabOrder = 0
  end
  object AddressEdit: TEdit
    Left = 8
    Top = 64
    Width = 224
    Height = 21
    TabOrder = 1
  end
  object OKButton: TButton
    Left = 76
    Top = 94
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
    OnClick = OKButtonClick
  end
  object CancelButton: TButton
    Left = 157
    Top = 94
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 3
  end
end
)form";

}  // namespace

TMailAddressDlg::TMailAddressDlg(TComponent* owner) : TForm(owner) {
  // Standard controls are registered before the form text, which creates TLabel, TEdit and TButton
  // objects, is loaded.
  RegisterStdControls();
  InitFromResource(kAddressForm);
}

TMailAddressDlg::~TMailAddressDlg() {
  DestroyComponents();
}

// Every name here must match an object or handler name in kAddressForm exactly.
void TMailAddressDlg::Publish(Publisher<TMailAddressDlg>& p) {
  p.Field("NameLabel", &TMailAddressDlg::NameLabel);
  p.Field("AddressLabel", &TMailAddressDlg::AddressLabel);
  p.Field("NameEdit", &TMailAddressDlg::NameEdit);
  p.Field("AddressEdit", &TMailAddressDlg::AddressEdit);
  p.Field("OKButton", &TMailAddressDlg::OKButton);
  p.Field("CancelButton", &TMailAddressDlg::CancelButton);
  p.Method("FormCreate", &TMailAddressDlg::FormCreate);
  p.Method("FormDestroy", &TMailAddressDlg::FormDestroy);
  p.Method("OKButtonClick", &TMailAddressDlg::OKButtonClick);
}

void TMailAddressDlg::FormCreate(TObject*) {
  // fAddress exists only between FormCreate and FormDestroy; Execute and OKButtonClick dereference
  // it.
  fAddress = std::make_unique<TmsMailAddress>();
}

void TMailAddressDlg::FormDestroy(TObject*) {
  fAddress.reset();
}

// Only fAddress is changed here; the caller's address is updated by Execute after ShowModal
// returns.
void TMailAddressDlg::OKButtonClick(TObject*) {
  fAddress->SetName(NameEdit->Text());
  fAddress->SetAddress(AddressEdit->Text());
}

bool TMailAddressDlg::Execute(TmsMailAddress& address) {
  fAddress->Assign(&address);
  NameEdit->SetText(fAddress->Name());
  AddressEdit->SetText(fAddress->Address());
  // On Cancel or any result other than mrOk the caller's address is left as it was, because only
  // fAddress was edited.
  if (ShowModal() != mrOk) {
    return false;
  }
  address.Assign(fAddress.get());
  return true;
}

bool TmsMailAddress::Edit() {
  // The dialog has no owner, so it is freed here on both the normal path and the exception path,
  // and the exception is then rethrown.
  auto* dialog = new TMailAddressDlg(nullptr);
  try {
    bool ok = dialog->Execute(*this);
    dialog->Free();
    return ok;
  } catch (...) {
    dialog->Free();
    throw;
  }
}
