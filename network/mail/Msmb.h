// TmsMailBase: the frame of a mail exchange over the TCP client base: Connect opens and logs in,
// Disconnect logs out and closes.
#pragma once

#include "network/tcp/AgSocket.h"

class TmsMailBase : public TagSocket {
  OSTWICK_CLASS(TmsMailBase, TagSocket)

 public:
  explicit TmsMailBase(TComponent* owner) : TagSocket(owner) {}
  static void Publish(Publisher<TmsMailBase>& p);

  virtual void Login() = 0;
  virtual void Logout() = 0;
  // Open and Login when no socket exists.
  void Connect();
  // Logout and Close when a socket exists (Close alone when it never connected); the socket is closed also
  // when Logout fails.
  void Disconnect();
};
