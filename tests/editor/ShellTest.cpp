// Shell integration: the engine patch on fixtures and on the built engine, Send-To items and stand-alone
// programs through the main window's handlers, and the file-type registration with the desktop's tools.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EnginePatch.h"
#include "editor/core/SendTo.h"
#include "editor/core/regftyp.h"
#include "framework/rtl/Registry.h"
#include "platform/sys/DesktopEntry.h"
#include "platform/sys/Process.h"
#include "script/StdUnit.h"
#include "tests/editor/EditorTestSupport.h"

namespace editortest {
namespace {

namespace fs = std::filesystem;

// The fixtures are this many bytes long, and the cases put their markers on either side of offset
// 100000. A marker at or before 100000 is never patched, while one at 100001 is.
constexpr std::size_t kFixtureSize = 110000;

// Starts from `size` dots and overwrites each piece in place at its offset, with later pieces
// winning where they overlap. The final substr cuts off any piece that ran past `size`, so
// "ZXPath" at size-4 leaves only "ZXPa" in the file.
std::string Fixture(const std::vector<std::pair<std::size_t, std::string>>& pieces,
                    std::size_t size = kFixtureSize) {
  std::string bytes(size, '.');
  for (const auto& [at, text] : pieces) {
    bytes.replace(at, text.size(), text);
  }
  return bytes.substr(0, size);
}

// Runs a program to its end with the arguments; its exit code, -1 when it could not start.
int RunToEnd(const std::vector<std::string>& argv) {
  // The waker's descriptor is what the loop below polls. A child that cannot be started gives -1,
  // and one still running after the bound gives -2, so the two failures stay distinct from real
  // exit codes.
  auto waker = std::make_shared<plat::Waker>();
  auto child = plat::ChildProcess::Start(argv, "", waker);
  if (!child) {
    return -1;
  }
  // Blocks until the waiting thread reports the end (bounded: the programs here end at once).
  for (int i = 0; i < 300 && !child->Finished(); ++i) {
    // Each poll waits at most 100 ms, so 300 rounds bound the wait at about 30 seconds. Clearing
    // the waker makes the next poll block again instead of returning at once.
    pollfd p{waker->Fd(), POLLIN, 0};
    poll(&p, 1, 100);
    waker->Clear();
  }
  return child->Finished() ? child->ExitCode() : -2;
}

// PatchScriptPath takes the first "ZXPath" strictly after the search start. For example, "ZZXPath"
// at 100500 patches 100501, and in "ZXPaZXPath" at 100500 the broken first copy is skipped, so
// 100504 is patched. The "across a block" case grows the file to 170000 bytes so that the marker
// straddles offset 100001 + 65536.
TEST(EnginePatchTest, FindsTheFirstMarkerAfterTheSearchStart) {
  testsupport::TempDir dir;
  struct Case {
    std::string name;
    std::vector<std::pair<std::size_t, std::string>> pieces;
    // -1 means the file must stay unchanged.
    std::ptrdiff_t at;  // where the value lands; -1: the file stays as it was
    std::size_t size = kFixtureSize;
  };
  const std::vector<Case> cases = {
      {"before the start", {{99990, "ZXPath"}}, -1},
      {"at the start", {{100000, "ZXPath"}}, -1},
      {"just after", {{100001, "ZXPath"}}, 100001},
      {"after an extra Z", {{100500, "ZZXPath"}}, 100501},
      {"after a cut marker", {{100500, "ZXPaZXPath"}}, 100504},
      {"two markers", {{101000, "ZXPath"}, {105000, "ZXPath"}}, 101000},
      {"cut by the end", {{kFixtureSize - 4, "ZXPa"}}, -1},
      {"none", {}, -1},
      {"across a block", {{100001 + 65536 - 3, "ZXPath"}}, 100001 + 65536 - 3, 170000},
      {"no room to the end", {{kFixtureSize - 8, "ZXPath"}}, -1},
  };
  const std::string value = "\"/s/x.ftp\"";
  for (const Case& c : cases) {
    const std::string original = Fixture(c.pieces, c.size);
    const std::string path = dir.Write("f.bin", original);
    // The progress callback is counted only to check the pace of calls in the marker-free case.
    int ticks = 0;
    const PatchResult result = PatchScriptPath(path, value, [&] { ++ticks; });
    std::string expected = original;
    if (c.at >= 0) {
      EXPECT_EQ(result, PatchResult::Patched) << c.name;
      // The value and its terminating NUL replace exactly value.size()+1 bytes starting at the
      // marker. The file length never changes. Here that is 11 bytes for the 10-character quoted
      // path.
      expected.replace(static_cast<std::size_t>(c.at), value.size() + 1, value + '\0');
    } else {
      EXPECT_NE(result, PatchResult::Patched) << c.name;
    }
    EXPECT_EQ(testsupport::ReadFile(path), expected) << c.name;
    // With no marker, every position from the start to the end is searched, and the test requires
    // exactly 9 progress ticks.
    if (c.pieces.empty()) {
      EXPECT_EQ(ticks, 9) << "one tick per thousand positions searched";
    }
  }
  // The runner's marker is another one.
  const std::string path = dir.Write("g.bin", Fixture({{100100, "ZXPath"}, {100200, "ZRPath"}}));
  // The runner patch looks only for "ZRPath". The "ZXPath" at 100100 must survive, and the
  // 3-character value plus its NUL lands at 100200.
  EXPECT_EQ(PatchRunnerPath(path, "\"r\""), PatchResult::Patched);
  EXPECT_EQ(testsupport::ReadFile(path).substr(100200, 4), std::string("\"r\"\0", 4));
  EXPECT_EQ(testsupport::ReadFile(path).substr(100100, 6), "ZXPath");
  // A missing file throws EFOpenError instead of returning a PatchResult.
  EXPECT_THROW(PatchScriptPath(dir.File("missing.bin"), value), EFOpenError);
}

TEST(EnginePatchTest, RefusesValuesLongerThanTheField) {
  testsupport::TempDir dir;
  // The file is sized so that a full kEngineFieldSize field, plus 100 bytes, follows the marker.
  // Only the value length can make the patch fail.
  const std::string original = Fixture({{100100, "ZXPath"}}, 100100 + kEngineFieldSize + 100);
  const std::string path = dir.Write("f.bin", original);
  // The field has to hold the terminating NUL too. A value of exactly kEngineFieldSize characters
  // is TooLong and leaves the file untouched, while one character fewer fits.
  EXPECT_EQ(PatchScriptPath(path, std::string(kEngineFieldSize, 'x')), PatchResult::TooLong);
  EXPECT_EQ(testsupport::ReadFile(path), original);
  EXPECT_EQ(PatchScriptPath(path, std::string(kEngineFieldSize - 1, 'x')), PatchResult::Patched);
}

std::string EnginePath() {
  return testsupport::BinaryDir() + "/bin/Tavenko.bin";
}

// The patcher takes the first marker after kPatchSearchStart. If a built engine had a copy before
// that offset, or a second copy after it, the wrong bytes could be patched, so both cases are
// asserted against.
TEST(EngineTest, BuiltEngineHoldsEachMarkerOnceAfterTheSearchStart) {
  const std::string engine = testsupport::ReadFile(EnginePath());
  ASSERT_GT(engine.size(), static_cast<std::size_t>(kPatchSearchStart));
  for (const std::string marker : {"ZXPath", "ZRPath"}) {
    const std::size_t first = engine.find(marker);
    ASSERT_NE(first, std::string::npos) << marker;
    EXPECT_GT(first, static_cast<std::size_t>(kPatchSearchStart)) << marker;
    EXPECT_EQ(engine.find(marker, first + 1), std::string::npos) << marker;
  }
  // An unpatched engine started with no arguments must end with exit code 2.
  EXPECT_EQ(RunToEnd({EnginePath()}), 2);
}

// A program whose runner path names the program itself refuses to start itself (else it would start
// itself again without end), also through a link to it.
TEST(EngineTest, AProgramWhoseRunnerIsItselfEndsAtOnce) {
  testsupport::TempDir dir;
  const std::string program = dir.File("ostwick");
  fs::copy_file(EnginePath(), program);
  // Makes the copy executable for the runs below.
  chmod(program.c_str(), 0755);
  // The runner path is patched to this link rather than to the program itself. The self-check
  // therefore has to resolve links to notice that it would start itself.
  fs::create_symlink(program, dir.File("link"));
  ASSERT_EQ(PatchScriptPath(program, "\"" + dir.File("s.ftp") + "\""), PatchResult::Patched);
  ASSERT_EQ(PatchRunnerPath(program, "\"" + dir.File("link") + "\""), PatchResult::Patched);
  // Bounded by `timeout`, which would end a program that went on starting itself with 124.
  EXPECT_EQ(RunToEnd({"timeout", "20", program}), 127);
}

// Each test gets a copy of the built engine in the program folder, and a shell script named
// "ostwick" in place of the runner. Every run of that script overwrites the record file.
class SendToTest : public EditorFixture {
 protected:
  SendToTest() {
    fs::copy_file(EnginePath(), fProgram + "Tavenko.bin");
    // A runner that records its arguments, one a line.
    const std::string runner = fProgram + "ostwick";
    const std::string record = fHome.Path() + "/runner-args";
    WriteExecutable(runner,
                    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n");
    fRecord = record;
  }
  // ASSERT_NE returns only from this helper on failure. The caller keeps running, but the test is
  // already marked failed.
  static void WriteExecutable(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    chmod(path.c_str(), 0755);
  }
  // The body uses ALLPARAMS and %%ALLPAR%% / %%NAMEPAR%%, so the script counts as using parameters
  // and Add skips the parameter question. The blank in the name tests quoting through every step.
  std::string LoadParameterScript() {
    const std::string path =
        WriteScript("send it.ftp", "ALLPARAMS LOCAL-COPY \"%%ALLPAR%%\" \"OUT/%%NAMEPAR%%\"\r\n");
    Select(path);
    return path;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const SendToItem& item : fShell.SendToItems()) {
      names.push_back(item.fileName);
    }
    return names;
  }
  std::string fRecord;
};

TEST_F(SendToTest, AddWritesAPatchedProgramAndAnEntry) {
  const std::string script = LoadParameterScript();
  // The queued answer becomes the item's description, and the program file is named after it.
  fUi->descriptionAnswers = {"Nightly"};
  fCore->AddSendToItem();
  EXPECT_TRUE(fUi->questions.empty());  // the script uses parameters
  EXPECT_TRUE(fUi->errors.empty()) << testing::PrintToString(fUi->errors);
  const std::string program = fProgram + "Nightly";
  struct stat info {};
  ASSERT_EQ(stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // Copying and patching must have reported progress and hidden the wait indicator again when they
  // finished.
  EXPECT_GT(fUi->ticks, 0);
  EXPECT_FALSE(fUi->pleaseWaitShown);

  const std::string entryPath = SendToFolder() + "/Nightly.desktop";
  // Entries go into a "Skyloft" subfolder of the desktop's SendTo folder.
  EXPECT_EQ(SendToFolder(), GetShellFolder("SendTo") + "/Skyloft");
  plat::DesktopEntry entry;
  ASSERT_EQ(plat::ReadDesktopEntry(entryPath, entry), plat::DesktopEntryResult::Ok);
  // The comment ties the item to its script in the form "description [script path]". Removal and
  // the duplicate check later match on this.
  EXPECT_EQ(entry.Get("Comment").value_or(""), "Nightly [" + script + "]");
  EXPECT_EQ(entry.Get("Path").value_or(""), fScripts);
  if (!plat::FindProgram("desktop-file-validate").empty()) {
    EXPECT_EQ(RunToEnd({"desktop-file-validate", entryPath}), 0);
  }

  // The program runs the runner on the script with the files it is given.
  EXPECT_EQ(RunToEnd({program, "a.txt", "b.txt"}), 0);
  // The runner receives the script path first, then the program's own arguments in order.
  EXPECT_EQ(testsupport::ReadFile(fRecord), script + "\na.txt\nb.txt\n");

  // A second Add names the item that is there and changes nothing.
  fUi->descriptionAnswers = {"Other"};
  // The script already has an item, so the second description must produce exactly one error that
  // names the existing entry. No second program is written.
  fCore->AddSendToItem();
  ASSERT_EQ(fUi->errors.size(), 1u);
  EXPECT_EQ(fUi->errors[0],
            "This script is already active as a \"Send-To\" menu item!\r\rThis script is currently executed "
            "by means "
            "of the menu item called:\r      Nightly.desktop");
  EXPECT_FALSE(fs::exists(fProgram + "Other"));
}

TEST_F(SendToTest, AddStopsWhereItMustLeaveNothingBehind) {
  const std::string script = WriteScript("plain.ftp", "connect\r\n; %%Param1%% in a comment\r\n");
  Select(script);
  // The parameter question answered Cancel.
  fCore->AddSendToItem();
  // The only '%%Param1%%' sits in a ';' comment line, so the script counts as parameter-free and
  // the question is asked.
  EXPECT_EQ(fUi->questions.back(), kNoParametersText);
  EXPECT_TRUE(Names().empty());
  // The description dialog cancelled.
  fUi->confirmAnswers = {true};
  // The parameter question is now confirmed, but no description answer is queued, so the
  // description dialog ends without a name.
  fCore->AddSendToItem();
  EXPECT_TRUE(Names().empty());
  // The program exists and the overwrite question is answered No: it stays byte-identical, no entry.
  const std::string kept = fProgram + "Kept";
  WriteExecutable(kept, "#!/bin/sh\nexit 0\n");
  fUi->confirmAnswers = {true};
  fUi->descriptionAnswers = {"Kept"};
  fCore->AddSendToItem();
  EXPECT_EQ(testsupport::ReadFile(kept), "#!/bin/sh\nexit 0\n");
  EXPECT_TRUE(Names().empty());
  // A description naming one of the program folder's own files is refused.
  fUi->confirmAnswers = {true};
  fUi->descriptionAnswers = {"ostwick"};
  fShell.overwrite = true;  // even when the copier would replace it
  fCore->AddSendToItem();
  fShell.overwrite = false;
  // The runner script must still be in place after the refused description.
  EXPECT_EQ(testsupport::ReadFile(fProgram + "ostwick").substr(0, 9), "#!/bin/sh");
  EXPECT_TRUE(Names().empty());
  // No engine: no program, no entry.
  fs::remove(fProgram + "Tavenko.bin");
  fUi->confirmAnswers = {true};
  fUi->descriptionAnswers = {"Nothing"};
  fCore->AddSendToItem();
  EXPECT_FALSE(fs::exists(fProgram + "Nothing"));
  EXPECT_TRUE(Names().empty());
}

TEST_F(SendToTest, FailedPatchRemovesTheProgramAndWritesNoEntry) {
  // An engine without the runner's field: the script path goes in, the runner path cannot.
  {
    FILE* f = std::fopen((fProgram + "Tavenko.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The fixture holds only "ZXPath". The script path patch succeeds, then the runner patch finds
    // no "ZRPath", and Add must delete the half-written program.
    const std::string bytes = Fixture({{100100, "ZXPath"}});
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  LoadParameterScript();
  fUi->descriptionAnswers = {"Broken"};
  fCore->AddSendToItem();
  EXPECT_EQ(fUi->errors.size(), 1u);
  EXPECT_FALSE(fs::exists(fProgram + "Broken"));
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(fUi->pleaseWaitShown);
}

TEST_F(SendToTest, RemoveAsksPerItemAndDeletesOnlyOwnPrograms) {
  const std::string script = LoadParameterScript();
  fUi->descriptionAnswers = {"First", "Second"};
  fCore->AddSendToItem();
  // A second item for the same script, made by hand with a target outside the program folder.
  const std::string outside = fHome.Path() + "/elsewhere";
  WriteExecutable(outside, "#!/bin/sh\n");
  SendToItem other{"", "Second", SendToComment("Second", script), outside, fScripts};
  fShell.WriteSendToItem(other);
  // An item of another script and a file that is no entry are passed over.
  fShell.WriteSendToItem(
      {"", "Foreign", SendToComment("Foreign", fScripts + "/other.ftp"), outside, fScripts});
  WriteExecutable(SendToFolder() + "/broken.desktop", "not an entry\n");
  // The broken file is not listed, so only First, Second and Foreign count.
  ASSERT_EQ(Names().size(), 3u);

  fUi->confirmAnswers = {false, false};
  // Only the two items whose comment names this script are asked about, in order. Declining both
  // keeps all three entries.
  fCore->RemoveSendToItems();
  EXPECT_EQ(fUi->questions, (std::vector<std::string>{"Remove First from the \"SendTo\" Menu?",
                                                      "Remove Second from the \"SendTo\" Menu?"}));
  EXPECT_EQ(Names().size(), 3u);

  fUi->confirmAnswers = {true, true};
  fCore->RemoveSendToItems();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Foreign.desktop"}));
  // First's program was in the program folder and is deleted. Second's target lies outside it, so
  // only its entry goes.
  EXPECT_FALSE(fs::exists(fProgram + "First"));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(SendToFolder() + "/broken.desktop"));
}

TEST_F(SendToTest, CreateMakesAProgramThatRunsTheScript) {
  const std::string script = LoadParameterScript();
  const std::string program = fHome.Path() + "/made/send it";
  fs::create_directories(fHome.Path() + "/made");
  fUi->saveAnswers = {program};
  fCore->CreateProgram();
  // The save dialog opens in the program folder and suggests the script's name without ".ftp".
  EXPECT_EQ(fUi->programDialogDir, fProgram);
  EXPECT_EQ(fUi->programDialogName, "send it");
  EXPECT_TRUE(fUi->errors.empty()) << testing::PrintToString(fUi->errors);
  EXPECT_EQ(RunToEnd({program, "one"}), 0);
  EXPECT_EQ(testsupport::ReadFile(fRecord), script + "\none\n");
  // A runner that cannot be started.
  fs::remove(fProgram + "ostwick");
  // With the runner gone, the program ends with 127 instead of hanging.
  EXPECT_EQ(RunToEnd({program}), 127);
}

TEST_F(SendToTest, ProgramRunsTheRealRunnerOnTheFilesItIsGiven) {
  // The recording script is replaced by the real runner, which executes the script.
  fs::copy_file(testsupport::BinaryDir() + "/bin/ostwick", fProgram + "ostwick",
                fs::copy_options::overwrite_existing);
  testsupport::ScopedEnv headless("VANTOREL_DISPLAY", "headless");
  const std::string script = LoadParameterScript();
  fUi->descriptionAnswers = {"Copy here"};
  fCore->AddSendToItem();
  ASSERT_TRUE(fUi->errors.empty()) << testing::PrintToString(fUi->errors);

  testsupport::TempDir work;
  const std::string a = work.Write("in/a.txt", "first\n");
  const std::string b = work.Write("in/b.txt", "second\n");
  fs::create_directories(work.File("OUT"));
  auto waker = std::make_shared<plat::Waker>();
  // The program starts in the work folder, so the script's relative "OUT/%%NAMEPAR%%" resolves to
  // work/OUT. Each given file is copied there under its own name.
  auto child = plat::ChildProcess::Start({fProgram + "Copy here", a, b}, work.Path(), waker);
  ASSERT_TRUE(child);
  // The runner closes itself about two seconds after its last line.
  for (int i = 0; i < 300 && !child->Finished(); ++i) {
    pollfd p{waker->Fd(), POLLIN, 0};
    poll(&p, 1, 100);
    waker->Clear();
  }
  ASSERT_TRUE(child->Finished());
  EXPECT_EQ(child->ExitCode(), 0);
  EXPECT_EQ(testsupport::ReadFile(work.File("OUT/a.txt")), "first\n");
  EXPECT_EQ(testsupport::ReadFile(work.File("OUT/b.txt")), "second\n");
  // The runner writes its history beside the script, named "<script name>.History.txt".
  const std::string history = testsupport::ReadFile(fScripts + "/send it.History.txt");
  EXPECT_NE(history.find("LOCAL-COPY \"" + a + "\" \"OUT/a.txt\""), std::string::npos) << history;
  EXPECT_NE(history.find("End script send it.ftp"), std::string::npos) << history;
}

TEST(SendToRulesTest, ScriptUsesParameters) {
  struct Case {
    std::vector<std::string> lines;
    bool uses;
  };
  // The cases pin the rules down. ALLPARAMS counts only as the first word, after blanks, in any
  // case. "%%param" counts anywhere, even without a closing %%. Lines whose first non-blank is ';'
  // never count, and an empty script uses no parameters.
  const std::vector<Case> cases = {
      {{"LOCAL-COPY \"%%Param1%%\" \"x\""}, true},
      {{"  allparams get a b"}, true},
      {{"message \"%%PARAMCOUNT%%\""}, true},
      {{"; %%Param1%%", "  ; allparams x"}, false},
      {{"connect", "get a b"}, false},
      {{"get \"%%param\""}, true},
      {{"x allparams"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptUsesParameters(c.lines), c.uses) << testing::PrintToString(c.lines);
  }
}

TEST(SendToRulesTest, DescriptionDialogRules) {
  // These keys would make the description an invalid or path-like file name, so they are dropped
  // while typing. Quotes, angle brackets and '|' are allowed.
  for (char c : std::string("*/:?\\")) {
    EXPECT_FALSE(DescriptionKeyAccepted(c)) << c;
  }
  for (char c : std::string("\"<>|a .")) {
    EXPECT_TRUE(DescriptionKeyAccepted(c)) << c;
  }
  for (const std::string bad :
       {"", "   ", ".", "..", "ostwick", "vantorel", "zumalink", "Tavenko.bin", "Scripts", "a/b", "a:b"}) {
    EXPECT_FALSE(DescriptionAcceptable(bad)) << bad;
  }
  for (const std::string good : {"Nightly", "to \"site\" <x>|y", "Scripts2"}) {
    EXPECT_TRUE(DescriptionAcceptable(good)) << good;
  }
}

TEST(SendToRulesTest, ItemBelongsToItsScriptByTheBracketedPath) {
  const SendToItem item{"a.desktop", "a", "a [/s/x.ftp]", "/p/a", "/p/Scripts"};
  EXPECT_TRUE(SendToItemOfScript(item, "/s/x.ftp"));
  // The script argument is trimmed of surrounding blanks and quotes before the case-sensitive
  // comparison with the bracketed path. "/s/x" does not match as a prefix.
  EXPECT_TRUE(SendToItemOfScript(item, " \"/s/x.ftp\" "));
  EXPECT_FALSE(SendToItemOfScript(item, "/S/X.FTP"));
  EXPECT_FALSE(SendToItemOfScript(item, "/s/x"));
  EXPECT_EQ(SendToComment("d", "\"/s/y.ftp\""), "d [/s/y.ftp]");
}

class FileTypeTest : public testing::Test {
 protected:
  testsupport::TempHome fHome;
  // fHome is declared first, so it is built before this initializer reads its path. The blank in
  // "program folder" exercises quoting.
  std::string fProgram = fHome.Path() + "/program folder/";
};

// Each argument is single-quoted for the shell. Stdout goes to a temporary file and stderr is
// dropped, and a non-zero status yields "(failed)". Trailing newlines and blanks are stripped, so
// the output compares as one bare value.
std::string Capture(const std::vector<std::string>& argv) {
  testsupport::TempDir dir;
  std::string command;
  for (const std::string& arg : argv) {
    command += "'" + arg + "' ";
  }
  command += "> '" + dir.File("out") + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
    return "(failed)";
  }
  std::string out = testsupport::ReadFile(dir.File("out"));
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
    out.pop_back();
  }
  return out;
}

TEST_F(FileTypeTest, RegistersKeysAndDesktopRecords) {
  fs::create_directories(fProgram);
  const std::string runner = fProgram + "ostwick";
  RegisterFileType(".ftp", "FTP scripts", "Vostrelin's FTP Script-vantorel", runner, runner);

  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  // These are the four classic keys: extension to type name, type name to description, the icon,
  // and the open command with the script passed as "%1".
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"\\.ftp", "FTP scripts"},
      {"\\FTP scripts", "Vostrelin's FTP Script-vantorel"},
      {"\\FTP scripts\\DefaultIcon", runner},
      {"\\FTP scripts\\shell\\open\\command", runner + " \"%1\""},
  };
  for (const auto& [key, value] : keys) {
    ASSERT_TRUE(registry.OpenKeyReadOnly(key)) << key;
    EXPECT_EQ(registry.ReadString(""), value) << key;
    registry.CloseKey();
  }
  const std::string entry = testsupport::ReadFile(std::string(getenv("XDG_DATA_HOME")) +
                                                  "/applications/vantorel-ftp-scripts.desktop");
  // The runner's path holds a blank: the entry names it through a link whose path needs no quotes.
  const std::string link = std::string(getenv("XDG_DATA_HOME")) + "/vantorel/bin/ostwick";
  // The runner's path holds a blank, so Exec names a link under XDG_DATA_HOME, and %f passes the
  // one file.
  EXPECT_NE(entry.find("Exec=" + link + " %f\n"), std::string::npos) << entry;
  EXPECT_EQ(fs::read_symlink(link).string(), runner);
  EXPECT_NE(entry.find("Icon=" + runner + ".png\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=application/x-vantorel-script;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("NoDisplay=true\n"), std::string::npos) << entry;
  const std::string mimeApps = std::string(getenv("XDG_CONFIG_HOME")) + "/mimeapps.list";
  EXPECT_NE(
      testsupport::ReadFile(mimeApps).find("application/x-vantorel-script=vantorel-ftp-scripts.desktop"),
      std::string::npos);

  // Registering twice gives the same bytes.
  const std::string xml = std::string(getenv("XDG_DATA_HOME")) + "/mime/packages/vantorel-ftp-scripts.xml";
  const std::string before = testsupport::ReadFile(xml) + entry + testsupport::ReadFile(mimeApps);
  // The extension is given without its dot this time. The XML, the entry and mimeapps.list must
  // come out byte-for-byte the same, so registering is repeatable.
  RegisterFileType("ftp", "FTP scripts", "Vostrelin's FTP Script-vantorel", runner, runner);
  EXPECT_EQ(testsupport::ReadFile(xml) +
                testsupport::ReadFile(std::string(getenv("XDG_DATA_HOME")) +
                                      "/applications/vantorel-ftp-scripts.desktop") +
                testsupport::ReadFile(mimeApps),
            before);

  if (!plat::FindProgram("desktop-file-validate").empty()) {
    EXPECT_EQ(RunToEnd({"desktop-file-validate",
                        std::string(getenv("XDG_DATA_HOME")) + "/applications/vantorel-ftp-scripts.desktop"}),
              0);
  }
  if (!plat::FindProgram("xdg-mime").empty() && !plat::FindProgram("update-mime-database").empty()) {
    testsupport::TempDir scripts;
    // The upper-case name checks that the desktop's type lookup matches the extension regardless
    // of case.
    for (const std::string name : {"x.ftp", "Y.FTP"}) {
      EXPECT_EQ(Capture({"xdg-mime", "query", "filetype", scripts.Write(name, "connect\r\n")}),
                "application/x-vantorel-script")
          << name;
    }
    EXPECT_EQ(Capture({"xdg-mime", "query", "default", "application/x-vantorel-script"}),
              "vantorel-ftp-scripts.desktop");
  }
}

TEST_F(FileTypeTest, TheEntrysCommandRunsTheRunnerOnAScript) {
  fs::create_directories(fProgram + "Scripts");
  const std::string runner = fProgram + "ostwick";
  fs::copy_file(testsupport::BinaryDir() + "/bin/ostwick", runner);
  testsupport::ScopedEnv headless("VANTOREL_DISPLAY", "headless");
  RegisterFileType(".ftp", "FTP scripts", "Vostrelin's FTP Script-vantorel", runner, runner);
  plat::DesktopEntry entry;
  ASSERT_EQ(plat::ReadDesktopEntry(
                std::string(getenv("XDG_DATA_HOME")) + "/applications/vantorel-ftp-scripts.desktop", entry),
            plat::DesktopEntryResult::Ok);
  const std::string script = fProgram + "Scripts/made by hand.ftp";
  {
    FILE* f = std::fopen(script.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("NUMVARIABLE n\r\nLET n=2+3\r\nLOCAL-MD \"made\"\r\n", f);
    std::fclose(f);
  }
  std::string exec = entry.Get("Exec").value_or("");
  const std::size_t field = exec.find("%f");
  ASSERT_NE(field, std::string::npos) << exec;
  // This does what a launcher does with the entry: %f becomes the quoted script path, which has
  // blanks, and the line is split into argv.
  exec.replace(field, 2, plat::QuoteExecArgument(script));
  testsupport::TempDir work;
  auto waker = std::make_shared<plat::Waker>();
  auto child = plat::ChildProcess::Start(plat::SplitExecLine(exec), work.Path(), waker);
  ASSERT_TRUE(child);
  for (int i = 0; i < 300 && !child->Finished(); ++i) {
    pollfd p{waker->Fd(), POLLIN, 0};
    poll(&p, 1, 100);
    waker->Clear();
  }
  ASSERT_TRUE(child->Finished());
  EXPECT_EQ(child->ExitCode(), 0);
  // LOCAL-MD runs relative to the working folder the command was started in. The history still
  // goes beside the script.
  EXPECT_TRUE(fs::is_directory(work.File("made")));
  EXPECT_NE(testsupport::ReadFile(fProgram + "Scripts/made by hand.History.txt").find("End script"),
            std::string::npos);
}

TEST_F(FileTypeTest, EmptyExtensionOrCommandWritesNothing) {
  // An extension made only of dots is empty once they are stripped, and an empty command also
  // stops registration. Neither call may write an entry or a key.
  RegisterFileType("...", "T", "d", "/bin/true", "");
  RegisterFileType(".ftp", "T", "d", "", "");
  EXPECT_FALSE(fs::exists(std::string(getenv("XDG_DATA_HOME")) + "/applications"));
  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(registry.KeyExists("\\.ftp"));
  // An empty type name is made from the extension; no icon, no DefaultIcon key.
  RegisterFileType("abc", "", "d", "/bin/true", "");
  EXPECT_TRUE(registry.OpenKeyReadOnly("\\.abc"));
  EXPECT_EQ(registry.ReadString(""), "abc_auto_file");
  registry.CloseKey();
  EXPECT_FALSE(registry.KeyExists("\\abc_auto_file\\DefaultIcon"));
}

}  // namespace
}  // namespace editortest
