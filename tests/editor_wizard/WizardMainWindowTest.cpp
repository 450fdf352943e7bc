// The wizard opened from the main window's menu: Finish puts its script into the workbench coloured as a
// loaded script is, with the caret at its start; and the whole road of a wizard script: answered for
// a real FTP server, saved under a name with a blank, run by the real runner program, whose history, the
// server's commands and the transferred files are then checked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "editor/windows/ScriptWizardF.h"
#include "platform/core/EventLoop.h"
#include "tests/editor_main/MainWindowFixture.h"
#include "tests/support/FtpServers.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Reads the file in binary mode and drops one trailing CR from each line, so a CRLF file compares
// equal to plain golden lines; for example "a\r\nb\r\n" gives {"a", "b"}. A last line with no line
// break is still kept, and a file that cannot be opened gives an empty vector.
Lines ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Lines lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

Lines Golden(const std::string& name) {
  return ReadLines(testsupport::SourceDir() + "/tests/editor_wizard/data/" + name);
}

// Replaces every occurrence of from. Each search resumes after the inserted text, so a `to` that
// contains `from` is not replaced again; for example Replaced("aa", "a", "ab") gives "abab".
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every date and time of a log line masked.
std::string MaskedDates(const std::string& line) {
  // The regex is built once and shared by every call. Any "dddd-dd-dd dd:dd:dd" stamp becomes
  // "<date time>", so the run history can match a fixed golden file whenever it is run.
  static const std::regex kDateTime(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  return std::regex_replace(line, kDateTime, "<date time>");
}

class WizardMainWindowTest : public mainwintest::MainWindowTest {
 protected:
  // A null result, or a window that is not the wizard, fails the assertion in RunWizard.
  static TScriptWizard* ActiveWizard() {
    return ClassCast<TScriptWizard>(TWinControl::FindControl(plat::GetActiveWindow()));
  }

  // Opens the wizard from the menu; `answer` fills it in and ends it.
  void RunWizard(const std::function<void(TScriptWizard*)>& answer) {
    // The answer is registered and armed before the menu click, because handling that click is
    // where the wizard appears. Ran() then proves the callback fired. An ASSERT inside the lambda
    // only leaves the lambda.
    fAnswer->Do([&] {
      TScriptWizard* wizard = ActiveWizard();
      ASSERT_NE(wizard, nullptr);
      answer(wizard);
    });
    fAnswer->Arm();
    fEditor->ScriptingWizard1->Click();
    Flush();
    ASSERT_TRUE(fAnswer->Ran());
  }

  void TypeInto(TWinControl* field, const std::string& text) {
    field->SetFocus();
    Flush();
    fDisplay->TypeText(text);
    Flush();
  }

  // The combo index is set to form - 2, and the Down key then moves it to the wanted entry, so the
  // change reaches the wizard as keyboard input. For example, form 10 sets index 8 before the key.
  // ShownForm confirms which form the Down key brought up. Fields are typed only when their answer
  // is non-empty, and Button1 submits the form.
  void Submit(TScriptWizard* wizard, int form, const std::string& a = "", const std::string& b = "") {
    wizard->ComboBox2->SetFocus();
    wizard->ComboBox2->SetItemIndex(form - 2);
    Flush();
    fDisplay->KeyPress(VK_DOWN);
    Flush();
    ASSERT_EQ(wizard->ShownForm(), form);
    if (!a.empty()) {
      TypeInto(wizard->FormFieldA(form), a);
    }
    if (!b.empty()) {
      TypeInto(wizard->FormFieldB(form), b);
    }
    wizard->Button1->Click();
    Flush();
  }

  // Description, no dial-up and the host: the answers every script here starts with.
  void Connection(TScriptWizard* wizard, const std::string& description, const std::string& port,
                  const std::string& login, const std::string& password) {
    // Edit4, Edit5 and Edit6 are cleared first because typing inserts at the caret and would keep
    // any text already there.
    TypeInto(wizard->Memo1, description);
    wizard->PageControl981->SetActivePage(wizard->TabExSheet2);
    wizard->CheckBox1->SetChecked(true);
    wizard->PageControl981->SetActivePage(wizard->TabExSheet3);
    TypeInto(wizard->Edit3, "127.0.0.1");
    wizard->Edit4->SetText("");
    TypeInto(wizard->Edit4, login);
    wizard->Edit5->SetText("");
    TypeInto(wizard->Edit5, password);
    wizard->Edit6->SetText("");
    TypeInto(wizard->Edit6, port);
    wizard->Edit7->SetText("30");
    wizard->PageControl981->SetActivePage(wizard->TabExSheet4);
  }

  // Each workbench line's colour runs.
  std::vector<std::string> AllRuns() {
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < fEditor->Workbench().Lines().size(); ++i) {
      runs.push_back(Runs(static_cast<int>(i)));
    }
    return runs;
  }
};

// Finish replaces the text, coloured as a loaded script is, with the caret at the start, the script
// unbound and modified.
TEST_F(WizardMainWindowTest, FinishFillsTheWorkbenchColouredUnboundAndModified) {
  const Lines golden = Golden("nodial.ftp");
  WriteScript("golden.ftp", mainwintest::CrLf(golden));
  WriteScript("x.ftp", mainwintest::CrLf({"GET a b"}));
  OpenWindow();
  ClickListEntry("golden.ftp");
  // These runs are what loading the golden script from disk produces. The wizard's output must
  // colour the same way.
  const std::vector<std::string> loadedRuns = AllRuns();

  // A different, bound file is shown first, so Finish has to replace its text and unbind it.
  ClickListEntry("x.ftp");
  RunWizard([&](TScriptWizard* wizard) {
    Connection(wizard, "Plain upload", "2121", "alice", "pw");
    Submit(wizard, 3);
    wizard->BitBtn1->Click();
  });
  EXPECT_EQ(fEditor->Workbench().Lines(), golden);
  EXPECT_EQ(AllRuns(), loadedRuns);
  EXPECT_EQ(fEditor->Workbench().CaretLine(), 0);
  EXPECT_EQ(fEditor->Workbench().SelStart(), 0);
  EXPECT_EQ(fEditor->Core().CurrentFile(), "");
  EXPECT_TRUE(fEditor->Core().Modified());
  EXPECT_EQ(PanelText(0), "");
}

// The wizard's script for a real server, saved and run by the real runner.
TEST_F(WizardMainWindowTest, AWizardScriptSavedAndRunTransfersThroughTheRealRunner) {
  testsupport::FtpTestServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  fs::copy_file(testsupport::BinaryDir() + "/bin/ostwick", fProgram + "ostwick");
  const std::string local = fHome.Path() + "/local files";
  fs::create_directories(local);
  std::string report = "report\r\n";
  // Because 7 and 256 share no factor, i * 7 % 256 takes every byte value once in each 256 steps;
  // for example i = 37 gives 3. Over 4096 steps each value appears 16 times.
  for (int i = 0; i < 4096; ++i) {
    report += static_cast<char>(i * 7 % 256);
  }
  // The explicit length of 16 keeps the embedded NUL, CR, LF and 0x80 byte, which a plain C-string
  // constructor would cut at the NUL.
  const std::string upload = std::string("upload\0\r\n\x80 bytes", 16) + std::string(70000, 'u');
  std::ofstream(server.Root() + "/report.bin", std::ios::binary) << report;
  std::ofstream(local + "/upload me.bin", std::ios::binary) << upload;

  OpenWindow();
  RunWizard([&](TScriptWizard* wizard) {
    Connection(wizard, "Nightly fetch", std::to_string(server.Port()), "user", "secret");
    Submit(wizard, 2, local);
    Submit(wizard, 4);
    Submit(wizard, 10, "report.bin");
    Submit(wizard, 9, local + "/upload me.bin");
    Submit(wizard, 27, "archive");
    Submit(wizard, 13, "report.bin", "archive/report.bin");
    wizard->BitBtn1->Click();
  });
  ASSERT_TRUE(fEditor->Core().Modified());

  DialogWindows(true);
  // The name typed into the dialog has a blank, but the file is expected as nightly_fetch.ftp.
  fAnswer->Text(fScripts + "/nightly fetch.ftp").Keys({VK_RETURN}).Arm();
  ClickControl(fEditor->UxSpeedButton1);
  ASSERT_TRUE(fAnswer->Ran());
  const std::string script = fScripts + "/nightly_fetch.ftp";
  ASSERT_TRUE(fs::exists(script));
  const std::string bytes = mainwintest::Bytes(script);
  EXPECT_EQ(bytes.find("secret"), std::string::npos);
  // The password must not appear as plain text. It is written between 0xFF bytes after Password=".
  // The search for the closing 0xFF starts 11 bytes on, just past the opening one, and the closing
  // 0xFF must be followed by the quote and CRLF.
  const std::size_t password = bytes.find("Password=\"\xFF");
  ASSERT_NE(password, std::string::npos) << bytes;
  EXPECT_EQ(bytes.substr(bytes.find('\xFF', password + 11) + 1, 3), "\"\r\n");

  ClickControl(fEditor->UxSpeedButton3);
  const auto& started = fEditor->Launcher().Started();
  ASSERT_EQ(started.size(), 1u);
  const auto finished = [&] { return started[0]->Finished(); };
  // PumpUntil returns Condition only if the run finished before the 60-second limit.
  ASSERT_EQ(
      plat::MainLoop().PumpUntil(finished, plat::MainLoop().GetClock().Now() + std::chrono::seconds(60)),
      plat::PumpResult::Condition);
  EXPECT_EQ(started[0]->ExitCode(), 0);

  Lines history;
  for (const std::string& line : ReadLines(fScripts + "/nightly_fetch.History.txt")) {
    // The home path and port vary from run to run, so they are replaced by placeholders and dates
    // are masked before the golden comparison.
    history.push_back(MaskedDates(
        Replaced(Replaced(line, fHome.Path(), "<dir>"), std::to_string(server.Port()), "<port>")));
  }
  EXPECT_EQ(history, Golden("nightly_fetch.History.txt"));

  const std::string log = server.CommandLog();
  std::size_t at = 0;
  // The commands must appear in this order, since each search starts at the previous match. After
  // a miss, at stays put, so the remaining commands are still checked.
  for (const char* command : {"USER user", "PASS secret", "TYPE I", "RETR report.bin", "STOR upload me.bin",
                              "MKD archive", "RNFR report.bin", "RNTO archive/report.bin", "QUIT"}) {
    const std::size_t found = log.find(command, at);
    EXPECT_NE(found, std::string::npos) << command << " in\n" << log;
    at = found == std::string::npos ? at : found;
  }
  // The files are checked byte for byte in each direction: the download, the renamed copy on the
  // server and the upload.
  EXPECT_EQ(mainwintest::Bytes(local + "/report.bin"), report);
  EXPECT_EQ(mainwintest::Bytes(server.Root() + "/archive/report.bin"), report);
  EXPECT_EQ(mainwintest::Bytes(server.Root() + "/upload me.bin"), upload);
}

}  // namespace
