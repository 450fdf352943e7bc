// The `ostwick` program run as a child process on the headless backend: exit status, log lines on standard
// output, the history file, a missing argument, SIGTERM and SIGINT acting as Cancel, and the picture of its
// window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "script/ScriptWriter.h"
#include "tests/runner/ProgramProcess.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"

namespace {

using namespace runnertest;

// An 8-bit RGB picture as the headless backend writes it (rows without filter), as 0xRRGGBB values.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// Reads the chunks, inflates the image data and unpacks the rows; an empty picture when the file is not
// such a PNG.
Picture ReadRgbPng(const std::string& bytes) {
  Picture picture;
  std::string packed;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = BigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (type == "IHDR") {
      picture.width = static_cast<int>(BigEndian32(bytes, at + 8));
      picture.height = static_cast<int>(BigEndian32(bytes, at + 12));
      if (bytes[at + 16] != 8 || bytes[at + 17] != 2) {
        return {};
      }
    } else if (type == "IDAT") {
      packed += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 3 + 1;
  std::vector<unsigned char> raw(stride * static_cast<std::size_t>(picture.height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (raw.empty() ||
      uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size()) {
    return {};
  }
  for (int y = 0; y < picture.height; ++y) {
    const unsigned char* row = &raw[static_cast<std::size_t>(y) * stride];
    if (row[0] != 0) {
      return {};
    }
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* p = row + 1 + x * 3;
      picture.pixels.push_back((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
  }
  return picture;
}

TEST(ProgramTest, NormalRunLogsToStandardOutputAndSavesTheHistory) {
  testsupport::TempDir dir;
  dir.Write("Nightly.ftp",
            "LET who = %%Param1%%\r\nIF %%who%% = world\r\nCHARVARIABLE hello %%who%%\r\nENDIF\r\n");
  const ProgramRun run = RunProgram({dir.File("Nightly.ftp"), "world"}, dir.Path());
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> expected = {"**** <date time>: Start script Nightly.ftp ****",
                                             "",
                                             " LET who = world",
                                             " CHARVARIABLE hello world",
                                             "",
                                             "**** <date time>: End script Nightly.ftp ****",
                                             ""};
  EXPECT_EQ(MaskLog(SplitLines(run.output)), expected);
  const std::string history = testsupport::ReadFile(dir.File("Nightly.History.txt"));
  EXPECT_EQ(MaskLog(SplitLines(history)), expected);
  EXPECT_EQ(ReplaceAll(history, "\r\n", "\n"), run.output);
}

// Without a display nobody sees the window: the run makes none and never starts the font machinery, so a
// font configuration that cannot be read is never even looked at.
TEST(ProgramTest, HeadlessRunTouchesNoFonts) {
  testsupport::TempDir dir;
  dir.Write("plain.ftp", "CHARVARIABLE x\r\nLET x = 1\r\n");
  testsupport::ScopedEnv fonts("FONTCONFIG_FILE", dir.File("absent.conf"));
  const ProgramRun run = RunProgram({dir.File("plain.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find(" LET x = 1"), std::string::npos);
  EXPECT_EQ(run.errors, "");
}

TEST(ProgramTest, ErrorEndsWithStatusOne) {
  testsupport::TempDir dir;
  dir.Write("bad.ftp", "CHARVARIABLE YEAR(2024-13-45)\r\nCHARVARIABLE never\r\n");
  const ProgramRun run = RunProgram({dir.File("bad.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("\nError: '2024-13-45' is not a valid date\n"), std::string::npos);
  EXPECT_EQ(run.output.find("never"), std::string::npos);
  EXPECT_NE(testsupport::ReadFile(dir.File("bad.History.txt")).find("Error: "), std::string::npos);
}

// Without a script (no argument, or an empty one) the program says how it is used, ends with status 1 and
// writes nothing, neither a history nor any other file.
TEST(ProgramTest, WithoutAScriptUsageIsPrintedAndNothingIsWritten) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{""}}) {
    SCOPED_TRACE(arguments.size());
    testsupport::TempDir dir;
    const ProgramRun run = RunProgram(arguments, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "Usage: ostwick SCRIPT [PARAMETERS...]\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  }
}

// A signal during a loop or a stalled download acts as Cancel: the next line is not run, the history ends
// with the end line and is saved, standard error says "cancelled" and the status is 128 + the signal. The
// server then never answers QUIT: the process still goes within about two seconds instead of waiting for
// the reply (60 seconds).
TEST(ProgramTest, SignalsCancelTheRunWhichEndsPromptlyWithTheSignalsStatus) {
  testsupport::TempHome home;
  // The server sends half of the file and then neither sends nor closes: only Cancel ends the download.
  testsupport::FtpTestServer server({{"stall", "silent-quit"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir files;
  std::filesystem::copy_file(files.Write("big.bin", std::string(200000, 'x')), server.Root() + "/big.bin");
  const std::string loop = ":top\r\nCHARVARIABLE tick\r\nGOTO top\r\nCHARVARIABLE never\r\n";
  const std::string download = "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                               "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\nGET big.bin big.bin\r\n"
                               "CHARVARIABLE never\r\n";
  struct Case {
    const char* name;
    const std::string& script;
    std::string trigger;  // the log line after whose `at`-th appearance the signal is sent
    int at;
    int signal;
    int status;
  };
  const Case cases[] = {
      {"loop", loop, " CHARVARIABLE tick", 20, SIGTERM, 143},
      {"loop", loop, " CHARVARIABLE tick", 20, SIGINT, 130},
      {"get", download, "   ---> Starting transaction...", 1, SIGTERM, 143},
      {"get", download, "   ---> Starting transaction...", 1, SIGINT, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.signal));
    testsupport::TempDir dir;
    dir.Write(std::string(c.name) + ".ftp", c.script);
    std::chrono::steady_clock::time_point signalled{};
    int seen = 0;
    const ProgramRun run = RunProgram({dir.File(std::string(c.name) + ".ftp")}, dir.Path(),
                                      [&](const std::string& line, pid_t pid) {
                                        if (line == c.trigger && ++seen == c.at) {
                                          signalled = std::chrono::steady_clock::now();
                                          kill(pid, c.signal);
                                        }
                                      });
    const auto afterSignal = std::chrono::steady_clock::now() - signalled;
    ASSERT_GE(seen, c.at) << run.output;
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, "cancelled\n");
    const std::vector<std::string> log = MaskLog(SplitLines(run.output));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], "**** <date time>: End script " + std::string(c.name) + ".ftp ****");
    EXPECT_EQ(run.output.find("never"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(dir.File(std::string(c.name) + ".History.txt")),
              ReplaceAll(run.output, "\n", "\r\n"));
    EXPECT_LT(afterSignal, std::chrono::seconds(10));
  }
}

// Once the history is saved the process only says QUIT: a signal then ends it at once, whatever the
// server does, and a second signal during a cancel does the same.
TEST(ProgramTest, ASignalAfterTheHistoryIsSavedEndsTheProcessAtOnce) {
  testsupport::TempHome home;
  testsupport::FtpTestServer server({{"silent-quit"}});
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  dir.Write("open.ftp", "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                            "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\n");
  std::chrono::steady_clock::time_point signalled{};
  const ProgramRun run =
      RunProgram({dir.File("open.ftp")}, dir.Path(), [&](const std::string& line, pid_t pid) {
        if (line.find(": End script open.ftp ****") != std::string::npos) {
          signalled = std::chrono::steady_clock::now();
          kill(pid, SIGTERM);
        }
      });
  EXPECT_EQ(run.status, 143);
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(10));
  EXPECT_EQ(testsupport::ReadFile(dir.File("open.History.txt")), ReplaceAll(run.output, "\n", "\r\n"));
}

// Bytes that a C string would lose: a byte-order mark before the first line, a NUL inside a line. Every line
// after them reaches standard output and the history.
TEST(ProgramTest, TheHistoryHoldsEveryLineWhateverBytesTheLinesHold) {
  testsupport::TempDir dir;
  dir.Write("odd.ftp",
            "\xEF\xBB\xBF"
            "CHARVARIABLE first\r\nCHARVARIABLE a" +
                std::string(1, '\0') + "b\r\nCHARVARIABLE after\r\n");
  const ProgramRun run = RunProgram({dir.File("odd.ftp")}, dir.Path());
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> expected = {"**** <date time>: Start script odd.ftp ****",
                                             "",
                                             " CHARVARIABLE first",
                                             " CHARVARIABLE a\\x00b",
                                             " CHARVARIABLE after",
                                             "",
                                             "**** <date time>: End script odd.ftp ****",
                                             ""};
  EXPECT_EQ(MaskLog(SplitLines(run.output)), expected);
  EXPECT_EQ(testsupport::ReadFile(dir.File("odd.History.txt")), ReplaceAll(run.output, "\n", "\r\n"));
}

// The history replaces what lies at its name without following it: a link planted there is replaced by
// the file, and the file it pointed to keeps its bytes. A name that cannot be written is said on standard
// error and ends the run with status 1.
TEST(ProgramTest, TheHistoryIsPutInPlaceWholeOrTheFailureIsSaid) {
  testsupport::TempDir dir;
  testsupport::TempDir elsewhere;
  const std::string victim = elsewhere.Write("victim.txt", "keep me");
  dir.Write("run.ftp", "CHARVARIABLE one\r\n");
  ASSERT_EQ(symlink(victim.c_str(), dir.File("run.History.txt").c_str()), 0);
  const ProgramRun linked = RunProgram({dir.File("run.ftp")}, dir.Path());
  EXPECT_EQ(linked.status, 0);
  EXPECT_EQ(testsupport::ReadFile(victim), "keep me");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File("run.History.txt"))));
  EXPECT_EQ(testsupport::ReadFile(dir.File("run.History.txt")), ReplaceAll(linked.output, "\n", "\r\n"));

  std::filesystem::create_directory(dir.File("blocked.History.txt"));
  dir.Write("blocked.ftp", "CHARVARIABLE one\r\n");
  const ProgramRun blocked = RunProgram({dir.File("blocked.ftp")}, dir.Path());
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.errors.find("Cannot save the history " + dir.File("blocked.History.txt") + ": "),
            std::string::npos)
      << blocked.errors;
  // No temporary file is left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 4);  // run.ftp, run.History.txt, blocked.ftp, blocked.History.txt
}

// A file-size limit smaller than a download: the write fails with its error, the run goes on and saves
// its history instead of being killed.
TEST(ProgramTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheRun) {
  testsupport::TempHome home;
  testsupport::FtpTestServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir dir;
  testsupport::TempDir serverFiles;
  std::filesystem::copy_file(serverFiles.Write("big.bin", std::string(200000, 'x')),
                             server.Root() + "/big.bin");
  dir.Write("limit.ftp", "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                             "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\nGET big.bin big.bin\r\n"
                             "IF SUCCESS\r\nCHARVARIABLE succeeded\r\nENDIF\r\nCHARVARIABLE after\r\n");
  // 16 blocks of 512 bytes: the history fits, the download does not.
  const ProgramRun run = RunProgramAt("/bin/sh",
                                      {"-c", "ulimit -f 16 && exec \"$0\" \"$@\"",
                                       testsupport::BinaryDir() + "/bin/ostwick", dir.File("limit.ftp")},
                                      dir.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(" CHARVARIABLE after"), std::string::npos);
  EXPECT_EQ(run.output.find("succeeded"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(dir.File("limit.History.txt")), ReplaceAll(run.output, "\n", "\r\n"));
}

TEST(ProgramTest, HeadlessWindowIsWrittenToPngShowingTheLog) {
  testsupport::TempDir dir;
  testsupport::TempDir snapshots;
  dir.Write("picture.ftp", "CHARVARIABLE first\r\nLET first = one\r\nCHARVARIABLE second\r\n");
  const ProgramRun run =
      RunProgram({dir.File("picture.ftp")}, dir.Path(), {}, {"VANTOREL_SNAPSHOT_DIR=" + snapshots.Path()});
  EXPECT_EQ(run.status, 0);
  // The window as it was when it went, with the whole log.
  std::string last;
  for (const auto& entry : std::filesystem::directory_iterator(snapshots.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.find("-TScriptVantorel-") != std::string::npos && name.ends_with("-destroyed.png")) {
      last = entry.path().string();
    }
  }
  ASSERT_FALSE(last.empty()) << "no picture of the window in " << snapshots.Path();
  const Picture picture = ReadRgbPng(testsupport::ReadFile(last));
  // The frame of a tool window around a client area of 407 x 318: 3 pixels at the sides and below, the
  // caption bar and 3 pixels above.
  ASSERT_EQ(picture.width, 413);
  ASSERT_EQ(picture.height, 339);
  constexpr int kLeft = 3;
  constexpr int kTop = 18;
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  // The caption bar of the active window, and the heading "Executing" over the title strip: its faces
  // run from the caption's navy towards black.
  EXPECT_EQ(picture.At(50, 8), 0x000080u);
  int blueFaces = 0;
  for (int y = kTop + 6; y < kTop + 27; ++y) {
    for (int x = kLeft + 5; x < kLeft + 181; ++x) {
      const std::uint32_t c = picture.At(x, y);
      blueFaces += c > 0 && c <= 0x80 ? 1 : 0;
    }
  }
  EXPECT_GT(blueFaces, 100);
  // The memo (client rows 33 to 289): its first lines hold text, below the log it is white.
  auto inkIn = [&](int top, int bottom) {
    int ink = 0;
    for (int y = kTop + top; y < kTop + bottom; ++y) {
      for (int x = kLeft + 4; x < kLeft + 380; ++x) {
        ink += picture.At(x, y) != kWhite ? 1 : 0;
      }
    }
    return ink;
  };
  EXPECT_GT(inkIn(35, 35 + 13), 100);              // "**** ...: Start script picture.ftp ****"
  EXPECT_GT(inkIn(35 + 2 * 13, 35 + 3 * 13), 50);  // " CHARVARIABLE first"
  EXPECT_EQ(inkIn(200, 280), 0);
  // The bottom panel in the button face colour, beside the Cancel button.
  EXPECT_EQ(picture.At(kLeft + 100, kTop + 290 + 14), 0xC0C0C0u);
}

// `cmake --install` lays out a program folder from which scripts run as they do from the build tree: the
// same history and exit status, with includes found in the installed program's own "Scripts" folder.
TEST(ProgramTest, InstalledCopyRunsScriptsLikeTheBuiltOne) {
  testsupport::TempDir prefix;
  const ProgramRun install =
      RunProgramAt(OSTWICK_CMAKE_COMMAND, {"--install", testsupport::BinaryDir(), "--prefix", prefix.Path()},
                   prefix.Path());
  ASSERT_EQ(install.status, 0) << install.output;
  const std::string programFolder = prefix.Path() + "/bin/";
  // What the build lays out beside its programs lies beside the installed ones.
  for (const char* name : {"ostwick", "fonts.conf", "zumalink", "vantorel", "Tavenko.bin", "Scripts.txt"}) {
    if (std::filesystem::exists(testsupport::BinaryDir() + "/bin/" + name)) {
      EXPECT_TRUE(std::filesystem::is_regular_file(programFolder + name)) << name;
    }
  }
  const std::string include = "CHARVARIABLE shared %%Param1%%\r\n";
  prefix.Write("bin/Scripts/common.ftp", include);

  const std::string script = "#INCLUDE common.ftp\r\nCHARVARIABLE done\r\n";
  const std::string failing = "CHARVARIABLE YEAR(2024-13-45)\r\n";
  testsupport::TempDir installedRun;
  installedRun.Write("Nightly.ftp", script);
  installedRun.Write("bad.ftp", failing);
  testsupport::TempDir builtRun;  // the include lies beside the script: the built program has no "Scripts"
  builtRun.Write("Nightly.ftp", script);
  builtRun.Write("bad.ftp", failing);
  builtRun.Write("common.ftp", include);

  for (const auto& [name, status] : {std::pair{"Nightly", 0}, std::pair{"bad", 1}}) {
    const std::string file = std::string(name) + ".ftp";
    const ProgramRun installed =
        RunProgramAt(programFolder + "ostwick", {installedRun.File(file), "world"}, installedRun.Path());
    const ProgramRun built = RunProgram({builtRun.File(file), "world"}, builtRun.Path());
    EXPECT_EQ(installed.status, status) << name;
    EXPECT_EQ(built.status, status) << name;
    const std::string history = std::string(name) + ".History.txt";
    EXPECT_EQ(MaskLog(SplitLines(testsupport::ReadFile(installedRun.File(history)))),
              MaskLog(SplitLines(testsupport::ReadFile(builtRun.File(history)))))
        << name;
  }
  EXPECT_NE(
      testsupport::ReadFile(installedRun.File("Nightly.History.txt")).find(" CHARVARIABLE shared world\r\n"),
      std::string::npos);
}

// A script saved as UTF-16 with its byte-order mark, in either byte order, runs as the text it holds: its
// protected password logs in, an included file in the other byte order is read too, and a file with a
// name beyond ASCII comes in under that name. UTF-16 that holds no whole text ends the run with the reason
// and status 1, before anything is sent.
TEST(ProgramTest, Utf16ScriptsRunAsTheTextTheyHold) {
  testsupport::TempHome home;
  testsupport::FtpTestServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  const std::string name =
      "Gr\xC3\xBC\xC3\x9F"
      "e.txt";
  testsupport::TempDir serverFiles;
  std::filesystem::copy_file(serverFiles.Write("in.txt", "greetings\r\n"), server.Root() + "/" + name);
  for (const auto& [encoding, other] :
       {std::pair{ScriptEncoding::Utf16LittleEndian, ScriptEncoding::Utf16BigEndian},
        std::pair{ScriptEncoding::Utf16BigEndian, ScriptEncoding::Utf16LittleEndian}}) {
    testsupport::TempDir dir;
    WriteScriptFile(dir.File("fetch.ftp"), {"GET \"" + name + "\" \"" + name + "\""}, other);
    WriteScriptFile(
        dir.File("Nightly.ftp"),
        {"HOST=127.0.0.1", "PORT=" + std::to_string(server.Port()), "USER=user", "PASSWORD=secret", "CONNECT",
         "#INCLUDE fetch.ftp", "IF SUCCESS", "CHARVARIABLE fetched", "ENDIF", "DISCONNECT"},
        encoding);
    ASSERT_EQ(testsupport::ReadFile(dir.File("Nightly.ftp")).find("secret"), std::string::npos);
    const ProgramRun run = RunProgram({dir.File("Nightly.ftp")}, dir.Path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" CHARVARIABLE fetched\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n GET \"" + name + "\" \"" + name + "\"\n"), std::string::npos) << run.output;
    EXPECT_EQ(testsupport::ReadFile(dir.File(name)), "greetings\r\n");
  }

  testsupport::TempDir broken;
  const std::string odd = std::string(
      "\xFF\xFE"
      "C\0O\0N\0N\0E\0C\0T\0\r\0\n\0"
      "X",
      21);
  broken.Write("odd.ftp", odd);
  const std::string commands = server.CommandLog();
  const ProgramRun run = RunProgram({broken.File("odd.ftp")}, broken.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("Error: Cannot read file \"" + broken.File("odd.ftp") +
                            "\". It is UTF-16 text with an odd number of bytes (21)"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(server.CommandLog(), commands);
  EXPECT_EQ(testsupport::ReadFile(broken.File("odd.ftp")), odd);
}

}  // namespace
