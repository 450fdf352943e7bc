// The sockets of the scripted peers some harnesses talk to on loopback, all on the main loop: a listening
// socket on a free port, the one connection it takes, which sends each reply at once (TCP_NODELAY: a small
// reply held back until the client acknowledged the one before would cost the client's delayed
// acknowledgement, some forty milliseconds, again and again), and their closing.
#pragma once

#include <functional>

namespace fuzzsupport {

// A socket listening on 127.0.0.1 at a free port, which `port` receives, watched: onConnection runs when a
// connection waits. The program stops when none can be made.
int ListenOnLoopback(int& port, std::function<void()> onConnection);

// The connection waiting on the listener, non-blocking and without delay, watched with onReadable; the
// listener is closed then (a peer takes one connection). -1, and the listener kept, when none waits.
int TakeConnection(int& listener, std::function<void()> onReadable);

// Stops watching the descriptor and closes it; -1 afterwards. Nothing for -1.
void CloseWatched(int& fd);

}  // namespace fuzzsupport
