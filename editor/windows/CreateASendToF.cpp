/*
 * Implements the Send-To description dialog: its key, change and close handlers all test the text
 * with the shared description rules. The global pointer is claimed by the first dialog built and
 * cleared when that dialog is destroyed, which lets ExecuteCreateASendTo reuse it or make a
 * temporary one.
 */
#include "editor/windows/CreateASendToF.h"

#include <memory>

#include "editor/core/SendTo.h"
#include "editor/windows/EditorWindows.h"

TCreateASendTo* CreateASendTo = nullptr;

TCreateASendTo::TCreateASendTo(TComponent* owner) : TForm(owner) {
  RegisterEditorWindowComponents();
  InitFromResource(kCreateASendToForm);
  // A dialog made while another holds the global does not take it over.
  if (CreateASendTo == nullptr) {
    CreateASendTo = this;
  }
}

TCreateASendTo::~TCreateASendTo() {
  if (CreateASendTo == this) {
    CreateASendTo = nullptr;
  }
}

void TCreateASendTo::Publish(Publisher<TCreateASendTo>& p) {
  p.Field("Label1", &TCreateASendTo::Label1);
  p.Field("Memo1", &TCreateASendTo::Memo1);
  p.Field("Edit1", &TCreateASendTo::Edit1);
  p.Field("Button1", &TCreateASendTo::Button1);
  p.Field("Button2", &TCreateASendTo::Button2);
  p.Method("Edit1KeyPress", &TCreateASendTo::Edit1KeyPress);
  p.Method("Edit1Change", &TCreateASendTo::Edit1Change);
  p.Method("FormCloseQuery", &TCreateASendTo::FormCloseQuery);
}

void TCreateASendTo::Edit1KeyPress(TObject*, char& key) {
  if (!DescriptionKeyAccepted(key)) {
    // A zero key makes the edit drop the character.
    key = 0;
  }
}

// OK is offered only while the text can name a new program (pasted text may still hold any character).
void TCreateASendTo::Edit1Change(TObject*) {
  Button1->SetEnabled(DescriptionAcceptable(Edit1->Text()));
}

void TCreateASendTo::FormCloseQuery(TObject*, bool& canClose) {
  // Only an OK close with unacceptable text is blocked; Cancel and other closes pass.
  if (ModalResult() == mrOk && !DescriptionAcceptable(Edit1->Text())) {
    canClose = false;
  }
}

bool ExecuteCreateASendTo(std::string& description) {
  std::unique_ptr<TCreateASendTo> own;
  TCreateASendTo* dialog = CreateASendTo;
  if (dialog == nullptr) {
    own = std::make_unique<TCreateASendTo>(GetApplication());
    dialog = own.get();
  }
  // Emptied each time, since a reused dialog still holds the text of its last showing.
  dialog->Edit1->SetText("");
  if (dialog->ShowModal() != mrOk) {
    return false;
  }
  description = dialog->Edit1->Text();
  return true;
}
