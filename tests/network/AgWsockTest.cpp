// The sockets library binding: calls before loading, a missing entry point, and calls once loaded.
#include <gtest/gtest.h>

#include "network/tcp/AgWsock.h"

namespace {

TEST(AgWsockTest, NotLoadedMissingEntryPointAndLoaded) {
  TagWinsock winsock;
  EXPECT_FALSE(winsock.IsLoaded());
  try {
    // Before Load, calls that go through the library raise EWinsockDLLError.
    winsock.socket(plat::AF_INET_, plat::SOCK_STREAM_, 0);
    ADD_FAILURE();
  } catch (const EWinsockDLLError& e) {
    EXPECT_EQ(e.Message(), "Winsock is not loaded");
  }
  EXPECT_EQ(winsock.inet_addr("127.0.0.1"), plat::inet_addr("127.0.0.1"));  // no "loaded" test

  winsock.Load();
  // With one entry point removed, other calls still work. Only WSAAsyncSelect fails, and its error
  // names the missing function.
  winsock.RemoveEntryPoint("WSAAsyncSelect");
  plat::SOCKET s = winsock.socket(plat::AF_INET_, plat::SOCK_STREAM_, 0);
  EXPECT_NE(s, plat::INVALID_SOCKET);
  try {
    winsock.WSAAsyncSelect(s, nullptr, 0, 0);
    ADD_FAILURE();
  } catch (const EWinsockDLLError& e) {
    EXPECT_EQ(e.Message(), "Function WSAAsyncSelect not found");
  }
  EXPECT_EQ(winsock.htons(0x1234), plat::htons(0x1234));
  EXPECT_EQ(winsock.closesocket(s), 0);
  winsock.Unload();
  // After Unload, calls raise the not-loaded error again.
  EXPECT_THROW(winsock.WSAGetLastError(), EWinsockDLLError);
  // The error sits in the high word of the notification's lParam: MAKELPARAM(8, 10061) gives
  // 10061.
  EXPECT_EQ(WSAGetAsyncError(MAKELPARAM(8, 10061)), 10061);
}

}  // namespace
