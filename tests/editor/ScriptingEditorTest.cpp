// The main window's state and handlers on the doubles: first start, load, change tracking, save, new,
// delete, run, the log, failures that must not lose data, and the wizard's hand-over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/Templates.h"
#include "framework/rtl/IniFiles.h"
#include "script/ProtectedFields.h"
#include "script/ScriptWriter.h"
#include "tests/editor/EditorTestSupport.h"

namespace editortest {
namespace {

namespace fs = std::filesystem;
using namespace editorkeys;

const std::string kPasswordScript =
    "Host=\"h\"\r\nPassword=\"\xFF" + ScrambleField("s3cret") + "\xFF\"\r\nconnect\r\n";

class ScriptingEditorTest : public EditorFixture {};

TEST_F(ScriptingEditorTest, FirstStartMakesScriptsAndRegistersOnce) {
  EXPECT_TRUE(fs::is_directory(fScripts));
  EXPECT_EQ(fUi->status[1], "...");
  EXPECT_FALSE(fUi->light);
  EXPECT_FALSE(fUi->saveEnabled);
  ASSERT_EQ(fShell.registrations.size(), 1u);
  const std::string runner = fProgram + "ostwick";
  EXPECT_EQ(
      fShell.registrations[0],
      (std::vector<std::string>{".ftp", "FTP scripts", "Vostrelin's FTP Script-vantorel", runner, runner}));
  TIniFile ini(fProgram + "Wizard.ini");
  EXPECT_TRUE(ini.ReadBool("Registry", "Done FTP", false));
  EXPECT_NE(Bytes(fProgram + "Wizard.ini").find("Done FTP=1"), std::string::npos);

  // A second start does not register again.
  FakeWorkbench bench;
  FakeUi ui(fScripts);
  FakeShell shell;
  ScriptingEditorCore second(bench, ui, fLauncher, shell, fProgram);
  second.Initialize({});
  second.WindowShown();
  EXPECT_TRUE(shell.registrations.empty());
  // The menu item registers on demand after its question, leaving the flag alone.
  ui.confirmAnswers = {false, true};
  second.AskToRegisterFileType();
  EXPECT_TRUE(shell.registrations.empty());
  const std::string flag = Bytes(fProgram + "Wizard.ini");
  second.AskToRegisterFileType();
  EXPECT_EQ(shell.registrations.size(), 1u);
  EXPECT_EQ(Bytes(fProgram + "Wizard.ini"), flag);
  EXPECT_EQ(ui.questions[0], kApplyRegistryText);
}

TEST_F(ScriptingEditorTest, ListShowsFtpScriptsInAnyCase) {
  WriteScript("a.ftp", "");
  WriteScript("B.FTP", "");
  WriteScript("c.txt", "");
  ASSERT_EQ(fUi->listed.size(), 2u);
  EXPECT_EQ(fs::path(fUi->listed[0]).filename(), "B.FTP");
  EXPECT_EQ(fs::path(fUi->listed[1]).filename(), "a.ftp");
}

TEST_F(ScriptingEditorTest, LoadShowsClearPasswordsColouredAndUnmodified) {
  const std::string path = WriteScript("pw.ftp", kPasswordScript);
  Select(path);
  EXPECT_EQ(fBench.Lines(), (std::vector<std::string>{"Host=\"h\"", "Password=\"s3cret\"", "connect"}));
  EXPECT_EQ(fCore->CurrentFile(), path);
  EXPECT_EQ(fUi->status[0], path);
  EXPECT_EQ(fUi->status[1], "...");
  EXPECT_FALSE(fCore->Modified());
  EXPECT_FALSE(fUi->light);
  EXPECT_FALSE(fUi->saveEnabled);
  EXPECT_EQ(fBench.Runs(0), "B*4 K4");
  EXPECT_EQ(fBench.Runs(2), "B*7");
  EXPECT_EQ(fBench.UpdateDepth(), 0);
  EXPECT_TRUE(fBench.ChangeBound());
  EXPECT_EQ(fUi->selected, path);
}

TEST(KeyDownTest, KeysThatMarkTheScript) {
  struct Case {
    unsigned key;
    unsigned shift;
    bool marks;
  };
  const std::vector<Case> cases = {
      {kLeft, 0, false},
      {kRight, 0, false},
      {kUp, 0, false},
      {kDown, 0, false},
      {kPrior, 0, false},
      {kNext, 0, false},
      {kHome, 0, false},
      {kEnd, 0, false},
      {kInsert, 0, false},
      {kF1, 0, false},
      {kF12, 0, false},
      {0x75, 0, false},  // F6
      {kShift, kShiftHeld, false},
      {kMenu, kAltHeld, false},
      {kControl, kCtrlHeld, false},
      {'A', kShiftHeld, false},  // typed: the key press marks
      {'A', 0, true},
      {'X', kShiftHeld | kCtrlHeld, true},
      {kDelete, 0, true},
      {kBack, 0, true},
      {kReturn, 0, true},
      {'V', kCtrlHeld | kMouseHeld, true},
      {kLeft, kShiftHeld | kCtrlHeld, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyDownMarksModified(c.key, c.shift), c.marks) << "key " << c.key << " shift " << c.shift;
  }
}

TEST_F(ScriptingEditorTest, EveryUserChangeMarksAndLoadingOrColouringDoesNot) {
  const std::string path = WriteScript("x.ftp", "get a b\r\n");
  Select(path);
  ASSERT_FALSE(fCore->Modified());
  fCore->ColourAllLines();
  EXPECT_FALSE(fCore->Modified());

  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"key", [&] { fCore->KeyDown(kDelete, 0); }},
      {"typed", [&] { Type("x"); }},
      {"paste",
       [&] {
         fBench.Clipboard() = "binary";
         fCore->Paste();
       }},
      {"cut",
       [&] {
         fBench.SelectInLine(0, 0, 3);
         fCore->Cut();
       }},
      {"insert list", [&] { fCore->InsertCommand("ASCII"); }},
      {"dropped text", [&] { fBench.ReplaceSelection("dropped"); }},
  };
  for (const auto& [what, change] : changes) {
    Select(path);  // reloads; the save question is answered No
    ASSERT_FALSE(fCore->Modified()) << what;
    change();
    EXPECT_TRUE(fCore->Modified()) << what;
    EXPECT_EQ(fUi->status[1], "Changed!") << what;
    EXPECT_TRUE(fUi->light) << what;
    EXPECT_TRUE(fUi->saveEnabled) << what;
  }
}

TEST_F(ScriptingEditorTest, SwitchingAsksAndYesWritesNoDiscards) {
  const std::string a = WriteScript("a.ftp", "connect\r\n");
  const std::string b = WriteScript("b.ftp", "disconnect\r\n");
  Select(a);
  fBench.PlaceCaret(0, 7);
  Type(" x");
  fUi->confirmAnswers = {true};
  Select(b);
  EXPECT_EQ(fUi->questions.back(), "The file has changed...\r\rDo you want to save the changed file?");
  EXPECT_EQ(Bytes(a), "connect x\r\n");
  EXPECT_EQ(fCore->CurrentFile(), b);

  Type("y");
  fUi->confirmAnswers = {false};
  Select(a);
  EXPECT_EQ(Bytes(b), "disconnect\r\n");
  EXPECT_EQ(fCore->CurrentFile(), a);
  EXPECT_FALSE(fCore->Modified());

  // A new script saved through Save As on the way: the clicked script is loaded after it.
  fCore->NewScript();
  fUi->confirmAnswers = {true};
  fUi->saveAnswers = {fScripts + "/c.ftp"};
  Select(b);
  EXPECT_EQ(Bytes(fScripts + "/c.ftp").substr(0, 2), "; ");
  EXPECT_EQ(fCore->CurrentFile(), b);
  EXPECT_EQ(fUi->selected, b);
  EXPECT_EQ(fBench.Line(0), "disconnect");
}

TEST(ScriptWriterTest, ReplacesThroughLinksKeepingTheMode) {
  testsupport::TempDir dir;
  const std::string real = dir.Write("real.ftp", "old\r\n");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  const std::string link = dir.File("link.ftp");
  ASSERT_EQ(symlink("real.ftp", link.c_str()), 0);
  WriteScriptFile(link, {"new"});
  EXPECT_EQ(Bytes(real), "new\r\n");
  struct stat info {};
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// Scripts hold passwords, only scrambled: the folder the editor makes for them and every script file it
// makes (a new script, the wizard's, Save As under a new name) are their owner's alone, whatever the umask;
// a file or folder that exists keeps its own mode, also across Save and Save As onto it.
TEST_F(ScriptingEditorTest, ScriptsAreTheirOwnersAlone) {
  const mode_t umaskBefore = umask(0);  // the most open umask: nothing is left to it
  const auto mode = [](const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
  };
  EXPECT_EQ(mode(fScripts), 0700u) << "the scripts folder the editor made";

  struct Case {
    const char* name;
    std::function<void()> make;  // puts a text into the workbench, unbound
    const char* file;
    mode_t existing;  // 0: the file is new
    mode_t expected;
  };
  const Case cases[] = {
      {"a new script", [&] { fCore->NewScript(); }, "new.ftp", 0, 0600},
      {"the wizard's",
       [&] {
         fUi->wizardResult = std::vector<std::string>{"; made", "Password=\"secret\""};
         fCore->RunWizard();
       },
       "wizard.ftp", 0, 0600},
      {"Save As onto a script", [&] { fCore->NewScript(); }, "shared.ftp", 0644, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = fScripts + "/" + c.file;
    if (c.existing != 0) {
      WriteScript(c.file, "connect\r\n");
      ASSERT_EQ(chmod(path.c_str(), c.existing), 0);
    }
    c.make();
    fUi->saveAnswers = {path};
    ASSERT_TRUE(fCore->SaveAs());
    EXPECT_EQ(mode(path), c.expected);
  }
  // A script that exists, loaded, changed and saved, keeps its mode.
  const std::string kept = WriteScript("kept.ftp", "connect\r\n");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  Select(kept);
  Type(";");
  ASSERT_TRUE(fCore->Save());
  EXPECT_EQ(Bytes(kept), ";connect\r\n");
  EXPECT_EQ(mode(kept), 0640u);

  // A scripts folder that exists keeps its mode.
  ASSERT_EQ(chmod(fScripts.c_str(), 0750), 0);
  FakeWorkbench bench;
  FakeUi ui(fScripts);
  ScriptingEditorCore second(bench, ui, fLauncher, fShell, fProgram);
  second.Initialize({});
  EXPECT_EQ(mode(fScripts), 0750u);
  EXPECT_TRUE(ui.errors.empty());
  umask(umaskBefore);

  // A file where the folder would be: the user learns why the list stays empty.
  const std::string blocked = fHome.Path() + "/blocked/";
  fs::create_directories(blocked);
  std::ofstream(blocked + "Scripts") << "not a folder";
  FakeUi blockedUi(blocked + "Scripts");
  ScriptingEditorCore third(bench, blockedUi, fLauncher, fShell, blocked);
  third.Initialize({});
  EXPECT_EQ(blockedUi.errors,
            std::vector<std::string>{"The scripts folder \"" + blocked +
                                     "Scripts\" cannot be made: a file of that name is in the way."});
}

TEST_F(ScriptingEditorTest, SaveIsByteExact) {
  const std::string path = WriteScript("s.ftp", "connect\r\n");
  Select(path);
  const std::vector<std::string> lines = {"Password=\"pw\"", "  DialLoginPassword=abc", "; caf\xE9 \x80\xFE",
                                          "; caf\xC3\xA9", "last"};
  fBench.SetLines(lines);
  EXPECT_TRUE(fCore->Save());
  const std::string expected = "Password=\"\xFF" + ScrambleField("pw") +
                               "\xFF\"\r\nDialLoginPassword=\"\xFF" + ScrambleField("abc") +
                               "\xFF\"\r\n; caf\xE9 \x80\xFE\r\n; caf\xC3\xA9\r\nlast\r\n";
  EXPECT_EQ(Bytes(path), expected);
  EXPECT_FALSE(fCore->Modified());
  EXPECT_FALSE(fUi->saveEnabled);
  // The workbench keeps the clear values.
  EXPECT_EQ(fBench.Lines(), lines);

  // Save without a change writes nothing: the same file, untouched.
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  EXPECT_TRUE(fCore->Save());
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
}

// A script saved by a Windows editor as "Unicode" (UTF-16 with its byte-order mark, in either byte order)
// shows its text, and a save writes it back as it was stored: the same encoding and mark, CR LF, the
// password protected. A new script from it is written as UTF-8.
TEST_F(ScriptingEditorTest, Utf16ScriptsLoadAndSaveInTheirEncoding) {
  const auto utf16 = [](const std::u16string& text, bool big) {
    std::string bytes;
    for (char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += big ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  for (const bool big : {false, true}) {
    const std::string original =
        utf16(u"\uFEFFHOST=ftp.example.test\r\nGET \"Gr\u00FC\u00DFe.txt\"\r\nconnect\r\n", big);
    const std::string path = WriteScript(big ? "be.ftp" : "le.ftp", original);
    Select(path);
    EXPECT_EQ(fBench.Lines(), (std::vector<std::string>{"\xEF\xBB\xBFHOST=ftp.example.test",
                                                        "GET \"Gr\xC3\xBC\xC3\x9F"
                                                        "e.txt\"",
                                                        "connect"}));
    EXPECT_TRUE(fUi->errors.empty());
    fBench.SetLines({fBench.Line(0), "Password=\"s3cret\"", fBench.Line(1), "connect"});
    ASSERT_TRUE(fCore->Save());
    const std::string saved = Bytes(path);
    EXPECT_EQ(saved.substr(0, 2), big ? "\xFE\xFF" : "\xFF\xFE");
    EXPECT_EQ(saved.find(utf16(u"s3cret", big)), std::string::npos);
    // Read again, it shows what was saved; saved again, it is the same file.
    Select(WriteScript("other.ftp", "disconnect\r\n"));
    Select(path);
    EXPECT_EQ(fBench.Line(1), "Password=\"s3cret\"");
    EXPECT_EQ(fBench.Line(2),
              "GET \"Gr\xC3\xBC\xC3\x9F"
              "e.txt\"");
    fCore->SetModified(true);
    ASSERT_TRUE(fCore->Save());
    EXPECT_EQ(Bytes(path), saved);
  }
  // A new script is UTF-8, whatever was loaded before it.
  fCore->NewScript();
  fUi->saveAnswers = {fScripts + "/fresh.ftp"};
  ASSERT_TRUE(fCore->Save());
  EXPECT_EQ(Bytes(fScripts + "/fresh.ftp").substr(0, 10), "; *******\x20");
  // UTF-16 that holds no whole text is not loaded: the error names the file and the text stays.
  const std::string broken = WriteScript("broken.ftp", utf16(u"\uFEFFconnect\r\n", false) + "c");
  const std::vector<std::string> before = fBench.Lines();
  Select(broken);
  ASSERT_EQ(fUi->errors.size(), 1u);
  EXPECT_NE(fUi->errors[0].find("broken.ftp"), std::string::npos) << fUi->errors[0];
  EXPECT_NE(fUi->errors[0].find("odd number of bytes"), std::string::npos) << fUi->errors[0];
  EXPECT_EQ(fBench.Lines(), before);
  EXPECT_EQ(Bytes(broken), utf16(u"\uFEFFconnect\r\n", false) + "c");
}

TEST_F(ScriptingEditorTest, SaveAsPutsUnderscoresInTheNameOnly) {
  fs::create_directories(fScripts + "/a b");
  fCore->NewScript();
  fUi->saveAnswers = {fScripts + "/a b/my script.ftp"};
  EXPECT_TRUE(fCore->Save());
  const std::string saved = fScripts + "/a b/my_script.ftp";
  EXPECT_EQ(fCore->CurrentFile(), saved);
  EXPECT_EQ(fUi->status[0], saved);
  EXPECT_FALSE(fCore->Modified());
  EXPECT_EQ(Bytes(saved).substr(0, 50), "; ******* First provide the Login information...\r\n");

  // Saved into the list's folder, it is listed and selected.
  fBench.ReplaceSelection("; ");
  fUi->saveAnswers = {fScripts + "/new one.ftp"};
  ASSERT_TRUE(fCore->SaveAs());
  EXPECT_EQ(fUi->selected, fScripts + "/new_one.ftp");
  // That selection reached the list's handler, which ignored it: nothing was asked or loaded.
  EXPECT_GT(fSelectionEvents, 0);
  EXPECT_TRUE(fUi->questions.empty());
  EXPECT_EQ(fBench.Line(0), "; ; ******* First provide the Login information...");
}

TEST_F(ScriptingEditorTest, NewGivesTheTemplateUnboundAndModified) {
  const std::string path = WriteScript("x.ftp", "connect\r\n");
  Select(path);
  fCore->NewScript();
  EXPECT_EQ(fBench.Lines(), GoldenLines("new-script.txt"));
  EXPECT_EQ(fBench.Lines().size(), 46u);
  EXPECT_EQ(fCore->CurrentFile(), "");
  EXPECT_EQ(fUi->status[0], "");
  EXPECT_TRUE(fCore->Modified());
  EXPECT_EQ(fUi->status[1], "Changed!");
  EXPECT_EQ(fBench.Runs(0), "R48");
  EXPECT_EQ(fBench.Runs(2), "B*9 K3");
  EXPECT_EQ(fBench.SelStart(), 0);
  EXPECT_EQ(fBench.UpdateDepth(), 0);
}

TEST_F(ScriptingEditorTest, DeleteAsksRemovesTheFileAndKeepsTheText) {
  const std::string path = WriteScript("x.ftp", "connect\r\n");
  Select(path);
  fUi->confirmAnswers = {false};
  fCore->DeleteScript();
  EXPECT_EQ(fUi->questions.back(), "Delete script: \"x.ftp\"?");
  EXPECT_TRUE(fs::exists(path));
  fUi->confirmAnswers = {true};
  fCore->DeleteScript();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(fBench.Lines()[0], "connect");
  EXPECT_EQ(fCore->CurrentFile(), "");
  EXPECT_FALSE(fCore->Modified());
  EXPECT_EQ(fUi->status[0], "");
}

TEST_F(ScriptingEditorTest, RunSavesFirstThenStartsTheRunner) {
  const std::string path = WriteScript("x.ftp", "connect\r\n");
  Select(path);
  Type("; ");
  std::string onDisk;
  fLauncher.onRun = [&] { onDisk = Bytes(path); };
  fCore->RunScript();
  EXPECT_EQ(onDisk, "; connect\r\n");
  ASSERT_EQ(fLauncher.runs.size(), 1u);
  EXPECT_EQ(fLauncher.runs[0], (std::vector<std::string>{fProgram + "ostwick", path}));

  // No selection and no file: an empty script argument.
  fCore->DeleteScript();  // declined: nothing
  fUi->confirmAnswers = {true};
  fCore->DeleteScript();
  fCore->RunScript();
  EXPECT_EQ(fLauncher.runs.back(), (std::vector<std::string>{fProgram + "ostwick", ""}));

  // A new script whose Save As is cancelled is not saved, and Run starts nothing.
  fCore->NewScript();
  EXPECT_FALSE(fCore->Save());
  EXPECT_TRUE(fCore->Modified());
  fCore->RunScript();
  EXPECT_EQ(fLauncher.runs.size(), 2u);
  EXPECT_TRUE(fCore->Modified());
}

TEST_F(ScriptingEditorTest, ViewLogFindsTheHistoryInAnyCase) {
  const std::string path = WriteScript("Nightly.ftp", "connect\r\n");
  Select(path);
  fCore->ViewLog();
  EXPECT_EQ(fUi->informations.back(), "No log available!");

  WriteScript("NIGHTLY.history.TXT", "log");
  fCore->ViewLog();
  ASSERT_EQ(fLauncher.opened.size(), 1u);
  EXPECT_EQ(fLauncher.opened[0], fScripts + "/NIGHTLY.history.TXT");
  const std::string exact = WriteScript("Nightly.History.txt", "log");
  fCore->ViewLog();
  EXPECT_EQ(fLauncher.opened.back(), exact);

  // Without a desktop viewer the editor's own viewer shows it; the help likewise.
  fLauncher.hasViewer = false;
  fCore->ViewLog();
  fCore->ShowCommandHelp();
  EXPECT_EQ(fUi->viewed, (std::vector<std::string>{exact, fProgram + "Scripts.txt"}));
}

TEST_F(ScriptingEditorTest, FailedWritesKeepTheScriptModifiedAndTheOldBytes) {
  // A password value holding the frame byte: an error box naming the line, nothing written.
  const std::string path = WriteScript("x.ftp", "connect\r\n");
  Select(path);
  fBench.SetLines({"connect",
                   "Password=\"a\xFF"
                   "b\""});
  ASSERT_TRUE(fCore->Modified());
  EXPECT_FALSE(fCore->Save());
  ASSERT_EQ(fUi->errors.size(), 1u);
  EXPECT_NE(fUi->errors[0].find("Line 2"), std::string::npos) << fUi->errors[0];
  EXPECT_TRUE(fCore->Modified());
  EXPECT_EQ(fUi->status[1], "Changed!");
  EXPECT_EQ(Bytes(path), "connect\r\n");
  // Closing: Yes to the question, the write fails, the window stays.
  fUi->confirmAnswers = {true};
  EXPECT_FALSE(fCore->ConfirmClose());
  // Switching: the previous selection comes back and nothing is loaded.
  const std::string other = WriteScript("y.ftp", "disconnect\r\n");
  fUi->confirmAnswers = {true};
  Select(other);
  EXPECT_EQ(fUi->selected, path);
  EXPECT_EQ(fCore->CurrentFile(), path);
  EXPECT_EQ(fBench.Line(0), "connect");
  // Template and wizard do not replace the text either.
  fUi->confirmAnswers = {true, true};
  fCore->NewScript();
  fUi->wizardResult = std::vector<std::string>{"; made"};
  fCore->RunWizard();
  EXPECT_EQ(fBench.Line(0), "connect");
  EXPECT_EQ(fCore->CurrentFile(), path);

  // A folder removed after the dialog: an error box, still modified.
  fBench.SetLines({"connect"});
  fs::create_directories(fHome.Path() + "/gone");
  fCore->NewScript();  // asks; the default answer is No
  fUi->saveAnswers = {fHome.Path() + "/gone/s.ftp"};
  fs::remove(fHome.Path() + "/gone");
  EXPECT_FALSE(fCore->SaveAs());
  EXPECT_TRUE(fCore->Modified());
  EXPECT_EQ(fCore->CurrentFile(), "");
  EXPECT_EQ(fUi->errors.size(), 6u);
}

TEST_F(ScriptingEditorTest, ReadOnlyScriptIsRefusedUntouched) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root may write any file";
  }
  const std::string path = WriteScript("ro.ftp", "connect\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  Select(path);
  Type("x");
  EXPECT_FALSE(fCore->Save());
  EXPECT_EQ(fUi->errors.size(), 1u);
  EXPECT_TRUE(fCore->Modified());
  EXPECT_EQ(Bytes(path), "connect\r\n");
}

TEST_F(ScriptingEditorTest, UnreadableSelectionLeavesTheWorkbenchWorking) {
  const std::string path = WriteScript("x.ftp", "connect\r\n");
  Select(path);
  const std::string pipe = fScripts + "/pipe.ftp";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  Select(pipe);
  EXPECT_EQ(fUi->errors.size(), 1u);
  EXPECT_EQ(fBench.UpdateDepth(), 0);
  EXPECT_TRUE(fBench.ChangeBound());
  EXPECT_EQ(fBench.Line(0), "connect");
  EXPECT_EQ(fCore->CurrentFile(), path);
  EXPECT_EQ(fUi->status[0], path);
  Type("x");
  EXPECT_TRUE(fCore->Modified());

  // A selected file that vanished is not loaded: the text and the file it belongs to stay.
  const std::string gone = WriteScript("gone.ftp", "disconnect\r\n");
  fUi->confirmAnswers = {false};
  std::filesystem::remove(gone);
  Select(gone);
  EXPECT_EQ(fBench.Line(0), "xconnect");
  EXPECT_EQ(fCore->CurrentFile(), path);
  EXPECT_EQ(fUi->selected, path);
  EXPECT_EQ(fUi->errors.size(), 1u);
}

TEST_F(ScriptingEditorTest, WizardReplacesTheTextUnbound) {
  const std::string path = WriteScript("x.ftp", "connect\r\n");
  Select(path);
  fUi->wizardResult = std::nullopt;
  fCore->RunWizard();
  EXPECT_EQ(fBench.Line(0), "connect");
  EXPECT_EQ(fCore->CurrentFile(), "");
  EXPECT_TRUE(fCore->Modified());
  EXPECT_TRUE(fUi->saveEnabled);
  EXPECT_EQ(fUi->status[0], "");

  fUi->wizardResult = std::vector<std::string>{"; made", "connect"};
  fUi->confirmAnswers = {false};
  fCore->RunWizard();
  EXPECT_EQ(fBench.Lines(), *fUi->wizardResult);
  EXPECT_EQ(fBench.Runs(0), "R6");
  EXPECT_EQ(fBench.Runs(1), "B*7");
  EXPECT_TRUE(fCore->Modified());
}

TEST_F(ScriptingEditorTest, PowerItemsFollowTheTrimmedCurrentFile) {
  fCore->UpdatePowerItems();
  EXPECT_FALSE(fUi->powerEnabled);
  Select(WriteScript("x.ftp", "connect\r\n"));
  fCore->UpdatePowerItems();
  EXPECT_TRUE(fUi->powerEnabled);
}

}  // namespace
}  // namespace editortest
