// TNetFTP against a real daemon (vsftpd on loopback): login, transfers with byte counts, resume, append,
// rename and listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "framework/rtl/SysUtils.h"
#include "network/ftp/NetFTP.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using testsupport::SameBytes;

class VsftpdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fServer = std::make_unique<testsupport::VsftpdServer>();
    ASSERT_TRUE(fServer->Started()) << fServer->Error();
    fFtp = std::make_unique<TNetFTP>();
    fFtp->SetHost("127.0.0.1");
    fFtp->SetPort(fServer->Port());
    fFtp->SetUserID("anonymous");
    fFtp->SetPassword("test@example.test");
    fFtp->SetTimeout(20000);
    ASSERT_NO_THROW(fFtp->Connect());
    fFtp->SetTransferType(kTypeBinary);
    fFtp->ChangeDir("pub");
  }

  std::string Local(const std::string& name) const { return fLocal.File(name); }
  std::string Pub(const std::string& name) const { return fServer->Pub() + "/" + name; }

  testsupport::TempHome fHome;
  testsupport::TempDir fLocal;
  std::unique_ptr<testsupport::VsftpdServer> fServer;
  std::unique_ptr<TNetFTP> fFtp;
};

TEST_F(VsftpdTest, DownloadAndUploadWithByteCounts) {
  std::string bytes = testsupport::RandomBytes(4 * 1024 * 1024 + 5, 3);
  fServer->PutFile("down.bin", bytes);
  std::int64_t announced = -1;
  fFtp->OnTransactionStart = [&](TNetSock*) { announced = fFtp->BytesTotal(); };
  fFtp->Download("down.bin", Local("down.bin"));
  EXPECT_EQ(announced, static_cast<std::int64_t>(bytes.size()));  // from "150 ... (N bytes)"
  EXPECT_EQ(fFtp->BytesTotal(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Local("down.bin")), bytes));

  fFtp->Upload(Local("down.bin"), "up.bin");
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Pub("up.bin")), bytes));
  EXPECT_EQ(fFtp->RemoteFileSize("up.bin"), static_cast<std::int64_t>(bytes.size()));
}

TEST_F(VsftpdTest, ResumeAppendAndRename) {
  std::string bytes = testsupport::RandomBytes(300000, 4);
  fServer->PutFile("whole.bin", bytes);
  testsupport::TempDir scratch;
  std::string part = fLocal.Write("part.bin", bytes.substr(0, 12345));
  fFtp->DownloadRestart("whole.bin", part);
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(part), bytes));

  std::string full = fLocal.Write("full.bin", bytes);
  fServer->PutFile("resumed.bin", bytes.substr(0, 777));
  fFtp->UploadRestart(full, "resumed.bin", 777);
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Pub("resumed.bin")), bytes));

  fFtp->UploadAppend(full, "resumed.bin");
  EXPECT_TRUE(SameBytes(testsupport::ReadFile(Pub("resumed.bin")), bytes + bytes));

  fFtp->Rename("resumed.bin", "renamed.bin");
  EXPECT_FALSE(FileExists(Pub("resumed.bin")));
  EXPECT_TRUE(FileExists(Pub("renamed.bin")));

  fFtp->SetListingType(kListingAutomatic);
  fFtp->List("", true);
  std::vector<std::string> names;
  for (int i = 0; i < fFtp->FileNames().Count(); ++i) {
    names.push_back(fFtp->FileNames()[i]);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"renamed.bin", "whole.bin"}));
  fFtp->Disconnect();
  EXPECT_FALSE(fFtp->IsConnected());
}

// vsftpd moves TYPE A data as it comes (it converts nothing unless told to), so its files show the wire
// form: a text sent in ASCII mode is stored with CR LF (an LF gains a CR, an existing CR LF is not doubled,
// a lone CR is data), and comes back in ASCII mode with LF.
TEST_F(VsftpdTest, AsciiModeSendsCrLfAndFetchesLf) {
  const std::string local = fLocal.Write("text.txt", "one\ntwo\r\nthree\rfour\n");
  fFtp->SetTransferType(kTypeAscii);
  fFtp->Upload(local, "text.txt");
  EXPECT_EQ(testsupport::ReadFile(Pub("text.txt")), "one\r\ntwo\r\nthree\rfour\r\n");
  fFtp->Download("text.txt", Local("back.txt"));
  EXPECT_EQ(testsupport::ReadFile(Local("back.txt")), "one\ntwo\nthree\rfour\n");
  fFtp->SetTransferType(kTypeBinary);
  fFtp->Download("text.txt", Local("wire.txt"));
  EXPECT_EQ(testsupport::ReadFile(Local("wire.txt")), "one\r\ntwo\r\nthree\rfour\r\n");
}

}  // namespace
