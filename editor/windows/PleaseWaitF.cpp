/*
 * Implements the progress window and the global that TickPleaseWait uses to reach it.
 */
#include "editor/windows/PleaseWaitF.h"

#include "editor/windows/EditorWindows.h"

TPleaseWait* PleaseWait = nullptr;

TPleaseWait::TPleaseWait(TComponent* owner) : TForm(owner) {
  RegisterEditorWindowComponents();
  InitFromResource(kPleaseWaitForm);
  // Each new window takes over the global; the destructor clears it only while it still points
  // here.
  PleaseWait = this;
}

TPleaseWait::~TPleaseWait() {
  if (PleaseWait == this) {
    PleaseWait = nullptr;
  }
}

void TPleaseWait::Publish(Publisher<TPleaseWait>& p) {
  p.Field("FlxNImage1", &TPleaseWait::FlxNImage1);
  p.Field("Label1", &TPleaseWait::Label1);
  p.Field("UxLabel1", &TPleaseWait::UxLabel1);
}

void TPleaseWait::Tick() {
  UxLabel1->SetCaption(fTicker.Tick());
  UxLabel1->Repaint();
  GetApplication()->ProcessMessages();
}

void TickPleaseWait() {
  if (PleaseWait != nullptr) {
    PleaseWait->Tick();
  }
}
