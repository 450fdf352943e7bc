// TmsMailBase: the frame of a mail exchange over the TCP client base: Connect opens and logs in,
// Disconnect logs out and closes. Its RAS, a dial-up component, is the socket's dial-up step.
#pragma once

#include "network/dialup/AgRasCmp.h"
#include "network/tcp/AgSocket.h"

class TmsMailBase : public TagSocket {
  OSTWICK_CLASS(TmsMailBase, TagSocket)

 public:
  explicit TmsMailBase(TComponent* owner) : TagSocket(owner) {}
  static void Publish(Publisher<TmsMailBase>& p);

  // A dial-up component dialled by Open and cancelled (hung up) by Close.
  TagRas* RAS() const { return fRAS; }
  void SetRAS(TagRas* value);

  virtual void Login() = 0;
  virtual void Logout() = 0;
  // Open and Login when no socket exists.
  void Connect();
  // Logout and Close when a socket exists (Close alone when it never connected); the socket is closed also
  // when Logout fails.
  void Disconnect();

  void Notification(TComponent* component, TOperation operation) override;

 private:
  TagRas* fRAS = nullptr;
};
