// INCREMENTAL-GET with a mask numbers every file by what the target folder holds, reading that folder once
// for the command: the numbers are those a fresh look at the folder would give for each file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/runner/RunnerHarness.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace runnertest;
namespace fs = std::filesystem;

TEST(IncrementalGetTest, NumbersFollowTheFolderAndEachArrival) {
  testsupport::TempHome home;
  testsupport::VsftpdServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  fs::create_directories(server.Pub() + "/inc");
  for (const char* name : {"x.dat", "y.dat", "z.dat", "q?.dat"}) {
    const std::string path = server.Pub() + "/inc/" + name;
    testsupport::WriteBytes(path, std::string("remote ") + name);
    ::chmod(path.c_str(), 0644);
  }
  // x: 1 and 3 taken; y: a name whose last extension is 1; z: only names that merely begin alike;
  // q?: the mask's "?" matches "qa".
  fs::create_directories(dir.File("Logs"));
  for (const char* name : {"x.dat.1", "x.dat.3", "y.dat.old.1", "z.dat2.1", "z.dat", "qa.dat.1"}) {
    testsupport::WriteBytes(dir.File(std::string("Logs/") + name), "old");
  }
  const std::string script =
      "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
      "\r\nUSER=anonymous\r\nPASSWORD=test\r\nCONNECT\r\nREMOTE-CD pub/inc\r\nINCREMENTAL-GET *.dat " +
      dir.File("Logs") + "\r\nINCREMENTAL-GET x.dat " + dir.File("Logs/x.dat") + "\r\nDISCONNECT\r\n";
  testsupport::WriteBytes(dir.File("script.ftp"), script);
  {
    ScopedCurrentDir current(dir.Path());
    ScriptedDesktop desktop;
    InitRunnerApplication();
    TScriptVantorel window(
        nullptr, TScriptVantorel::Setup{{testsupport::BinaryDir() + "/bin/ostwick", dir.File("script.ftp")},
                                        dir.File("program/"),
                                        [] { return FixedNow(); },
                                        &desktop});
    window.OnEndProcess = [](int) {};
    window.FormCreate(nullptr);
    window.StartaTimer(nullptr);
    window.FormDestroy(nullptr);
  }
  const struct {
    const char* local;
    const char* remote;
  } kExpected[] = {{"x.dat.2", "x.dat"},
                   {"y.dat.2", "y.dat"},
                   {"z.dat.1", "z.dat"},
                   {"q?.dat.2", "q?.dat"},
                   {"x.dat.4", "x.dat"}};
  for (const auto& e : kExpected) {
    EXPECT_EQ(testsupport::ReadFile(dir.File(std::string("Logs/") + e.local)),
              std::string("remote ") + e.remote)
        << e.local;
  }
  EXPECT_EQ(testsupport::ReadFile(dir.File("Logs/x.dat.3")), "old");
}

}  // namespace
