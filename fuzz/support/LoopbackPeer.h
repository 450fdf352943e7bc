// The scripted peer that the harnesses of the line protocols' clients (FTP's control connection, SMTP)
// talk to on loopback, all on the main loop: a listening socket on a free port and the one connection it
// takes, which sends each reply at once (TCP_NODELAY: a small reply held back until the client
// acknowledged the one before would cost the client's delayed acknowledgement, some forty milliseconds,
// again and again). The peer reads what the client sends as command lines, or, once asked to after
// SMTP's DATA, as a message that runs to a line of one "."; a harness says what each means by answering
// it. Beside it, what an FTP peer needs for its data connections.
#pragma once

#include <string>

namespace fuzzsupport {

class LoopbackPeer {
 public:
  // Listens on 127.0.0.1 at a free port; the program stops when no socket can listen.
  LoopbackPeer();
  virtual ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int Port() const { return fPort; }

 protected:
  // The client's connection was taken (the listener is closed then: a peer takes one connection).
  virtual void Greet() = 0;
  // A command line the client sent, with its line end.
  virtual void Answer(const std::string& line) = 0;
  // The message that followed ExpectMessage, with the line end before its line of one "." and without
  // that line.
  virtual void TakeMessage(const std::string& message);

  // The bytes go to the client while the connection is open. A client that has gone already refuses
  // them; that is no fault of the conversation.
  void Send(const std::string& bytes);
  // Ends the connection: nothing more is read or sent.
  void HangUp();
  bool Connected() const { return fConnection >= 0; }
  // What the client sends from here on is a message up to a line of one "." (the message may begin with
  // that line), handed to TakeMessage; then command lines again.
  void ExpectMessage() { fInMessage = true; }

 private:
  void Accept();
  void Receive();

  std::string fReceived;
  bool fInMessage = false;
  int fListener = -1;
  int fConnection = -1;
  int fPort = 0;
};

// Stops watching the descriptor and closes it; -1 afterwards. Nothing for -1.
void CloseWatched(int& fd);

// The port of FTP's PORT argument "127,0,0,1,p1,p2"; 0 for any other address.
int LoopbackPort(const std::string& argument);

// A non-blocking connection to the port on 127.0.0.1 (made at once, accepted or not, when something
// listens there); -1 when none can be made.
int ConnectToLoopback(int port);

}  // namespace fuzzsupport
