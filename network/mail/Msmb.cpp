/*
 * Frame of a mail session over TagSocket. Connect runs the subclass's Open and Login, and
 * Disconnect runs Logout then Close. SetRAS and Notification keep fRAS and the socket's dial-up
 * step pointing at the same component, or both at null once it is removed.
 */
#include "network/mail/Msmb.h"

void TmsMailBase::Publish(Publisher<TmsMailBase>& p) {
  p.Property("RAS", &TmsMailBase::RAS, &TmsMailBase::SetRAS);
  p.Property("Server", &TmsMailBase::Server, &TmsMailBase::SetServer);
  p.Property("DefaultPort", &TmsMailBase::DefaultPort, &TmsMailBase::SetDefaultPort);
  p.Property("TimeOut", &TmsMailBase::TimeOut, &TmsMailBase::SetTimeOut).Default(60);
  p.Event<void(TObject*)>("OnOpen", &TmsMailBase::OnOpen);
  p.Event<void(TObject*)>("OnClosing", &TmsMailBase::OnClosing);
  p.Event<void(TObject*)>("OnClosed", &TmsMailBase::OnClosed);
  p.Event<void(TObject*)>("OnCancel", &TmsMailBase::OnCancel);
  p.Event<void(TObject*, std::string&)>("OnError", &TmsMailBase::OnError);
}

void TmsMailBase::SetRAS(TagRas* value) {
  fRAS = value;
  SetDialUp(value);
  if (value != nullptr) {
    // This registers for the opRemove notification handled below, which clears the pointer.
    value->FreeNotification(this);
  }
}

void TmsMailBase::Notification(TComponent* component, TOperation operation) {
  TagSocket::Notification(component, operation);
  if (operation == opRemove && component == fRAS) {
    fRAS = nullptr;
    SetDialUp(nullptr);
  }
}

void TmsMailBase::Connect() {
  // When a socket already exists, nothing is done, so Login is not repeated.
  if (!HasSocket()) {
    Open();
    Login();
  }
}

void TmsMailBase::Disconnect() {
  if (!HasSocket()) {
    return;
  }
  if (!SocketConnected()) {
    Close();  // a connection that never came up has nobody to say goodbye to
    return;
  }
  try {
    Logout();
  } catch (...) {
    Close();
    throw;
  }
  Close();
}
