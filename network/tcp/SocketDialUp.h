// SocketDialUp: the dial-up step of the TCP client base (TagSocket). A socket that is given one dials
// before it connects and cancels the dial-up connection after it closes. The dial-up component implements
// it (TagRas); the TCP bases know nothing else of dialing.
#pragma once

class SocketDialUp {
 public:
  // Brings the dial-up connection up, when one is wanted and none is up, and waits for it while the event
  // loop runs: raises when the dial fails (ECanceledError, ETimedOutError or an error of its own), and the
  // socket does not connect then.
  virtual void Dial() = 0;
  // Hangs up a connection the step brought up and ends a Dial still waiting with ECanceledError.
  virtual void Cancel() = 0;

 protected:
  ~SocketDialUp() = default;
};
