// The block file copier on the headless backend: byte-exact copies with their progress messages, the
// message texts, scripted answers to the overwrite question, and the failures it must catch.
#include "components/extras/Filecopy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <utility>

#include "framework/controls/Timer.h"
#include "framework/rtl/SysUtils.h"
#include "platform/dialogs/Dialogs.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using Progress = std::vector<std::pair<int, int>>;

// A form that records the copier's progress messages.
class TRecordingForm : public TForm {
  OSTWICK_CLASS(TRecordingForm, TForm)

 public:
  using TForm::TForm;
  // Takes the copier's progress messages out of the stream and passes every other message on to
  // TForm.
  void WndProc(TMessage& m) override {
    if (m.msg == kFileCopyProgress) {
      fProgress.emplace_back(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
      return;
    }
    TForm::WndProc(m);
  }
  // One (wParam, lParam) pair per progress message, in the order they arrive; each copy clears it
  // first.
  Progress fProgress;
};

// Gives every byte a fixed value so a block written at the wrong offset shows up in the
// comparison. The i / 251 term shifts the sequence every 251 bytes, so it does not repeat every
// 256 bytes, and 16384 is a multiple of 256. For example, i = 1 gives 7, and i = 251 gives (1757 +
// 1) & 0xFF = 222.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  }
  return bytes;
}

class FileCopyTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The copier posts its progress to this form, so the form needs a window handle before any
    // copy starts.
    fForm = new TRecordingForm(Application);
    fForm->HandleNeeded();
    fCopy = new TFileCopy(fForm);
  }
  // Runs f with standard error captured; returns what the message boxes wrote.
  template <class F>
  std::string Boxes(F f) {
    // On the headless backend each message box goes to standard error as its caption, a colon and
    // its text, which is the form the expected strings below use.
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }

  testsupport::TempDir fDir;
  TRecordingForm* fForm = nullptr;
  TFileCopy* fCopy = nullptr;
};

TEST_F(FileCopyTest, CopiesAreByteExactWithTheirProgress) {
  struct Case {
    std::size_t size;
    Progress progress;
  };
  // Each read and each write of a block (the empty last read too) reports the share of the bytes so far,
  // never above 100.
  const Case cases[] = {
      {0, {{100, 100}}},
      {9, {{100, 0}, {100, 100}, {100, 100}, {100, 100}, {100, 100}}},
      {16384, {{100, 0}, {100, 100}, {100, 100}, {100, 100}, {100, 100}}},
      {3 * 16384 + 1,
       {{33, 0},
        {33, 33},
        {66, 33},
        {66, 66},
        {99, 66},
        {99, 99},
        {100, 99},
        {100, 100},
        {100, 100},
        {100, 100},
        {100, 100}}},
  };
  for (const Case& c : cases) {
    std::string bytes = Pattern(c.size);
    std::string source = fDir.Write("engine.bin", bytes);
    // The unusual mode checks that the copy carries the source's permission bits.
    chmod(source.c_str(), 0750);
    std::string target = fDir.File("copy.exe");
    // Removing the target means no earlier copy exists, so no overwrite question is asked.
    unlink(target.c_str());
    fForm->fProgress.clear();
    EXPECT_TRUE(fCopy->CopyFile(source, target)) << c.size;
    EXPECT_EQ(testsupport::ReadFile(target), bytes) << c.size;
    EXPECT_EQ(fForm->fProgress, c.progress) << c.size;
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
  }
  // A copy that succeeds shows no box, so it makes no beep.
  EXPECT_EQ(fDisplay->Beeps(), 0);
}

TEST_F(FileCopyTest, EachFailureShowsItsText) {
  std::string source = fDir.Write("source.bin", "data");
  std::string folder = fDir.File("folder");
  CreateDir(folder);
  struct Case {
    std::string source, target, boxes;
  };
  const Case cases[] = {
      {"", "t", "Error: I can't copy\nSource File name missing\n"},
      {source, "", "Error: I can't copy\nTarget File name missing\n"},
      {source, source, "Error: Error !!!\nCan't copy the file on itself\nError: Execution failed\n"},
      {fDir.File("missing.bin"), fDir.File("t"),
       "Error: " + fDir.File("missing.bin") + " missing or damaged\nError: Execution failed\n"},
      {folder, fDir.File("t"), "Error: " + folder + " missing or damaged\nError: Execution failed\n"},
      {source, fDir.File("no/such/folder/t"),
       "Error: Error on creating " + fDir.File("no/such/folder/t") + "\nError: Execution failed\n"},
      {source, folder, "Error: Error on creating " + folder + "\nError: Execution failed\n"},
  };
  for (const Case& c : cases) {
    fCopy->SetSourceFile(c.source);
    fCopy->SetTargetFile(c.target);
    int beeps = fDisplay->Beeps();
    // The hourglass set here must still be there afterwards, so Execute leaves the cursor as it
    // found it.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Boxes([&] { fCopy->Execute(); }), c.boxes);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    // Each box line has one colon, so this expects one beep per box. It holds only while the
    // temporary paths contain no colon.
    EXPECT_EQ(fDisplay->Beeps() - beeps, static_cast<int>(std::count(c.boxes.begin(), c.boxes.end(), ':')));
  }
  Screen->SetCursor(crDefault);
  // The case where the source is its own target must not have truncated the file.
  EXPECT_EQ(testsupport::ReadFile(source), "data");
}

TEST_F(FileCopyTest, TheSameFileUnderAnotherNameIsRefused) {
  std::string source = fDir.Write("engine.bin", "engine");
  // A symbolic link, a hard link, a relative name and a path with "/./" all name the same file.
  // Name comparison alone would miss each of them.
  ASSERT_EQ(symlink(source.c_str(), fDir.File("soft.exe").c_str()), 0);
  ASSERT_EQ(link(source.c_str(), fDir.File("hard.exe").c_str()), 0);
  std::string cwd = GetCurrentDir();
  // Changing directory makes the relative name "engine.bin" point at the source.
  ASSERT_TRUE(SetCurrentDir(fDir.Path()));
  for (const std::string& target : {fDir.File("soft.exe"), fDir.File("hard.exe"), std::string("engine.bin"),
                                    fDir.Path() + "/./engine.bin"}) {
    std::string boxes = Boxes([&] { EXPECT_FALSE(fCopy->CopyFile(source, target)) << target; });
    // CopyFile shows only the first box. The trailing "Execution failed" comes from Execute alone.
    EXPECT_EQ(boxes, "Error: Error !!!\nCan't copy the file on itself\n") << target;
    EXPECT_EQ(testsupport::ReadFile(source), "engine");
  }
  SetCurrentDir(cwd);
}

// Message boxes as windows, answered by keys a timer presses once each box is up.
class FileCopyDialogTest : public FileCopyTest {
 protected:
  void SetUp() override {
    FileCopyTest::SetUp();
    // With this switch on, message boxes become real windows that wait for keys instead of writing
    // to standard error.
    plat::SetDialogWindowsOnHeadless(true);
    fTimer = new TTimer(Application);
    // The timer presses the scripted keys from inside the modal box's message loop.
    fTimer->SetInterval(5);
    fTimer->OnTimer = [this](TObject*) { Answer(); };
  }
  void TearDown() override {
    plat::SetDialogWindowsOnHeadless(false);
    FileCopyTest::TearDown();
  }
  void Answer() {
    HWND dialog = plat::GetActiveWindow();
    // A tick with no box up, or with no answer left, does nothing. Each box uses up exactly one
    // list of keys.
    if (dialog == nullptr || dialog == fForm->WindowHandle() || fKeys.empty()) {
      return;
    }
    fCaptions.push_back(plat::GetWindowText(dialog));
    // Records the cursor while the box is showing, which the test compares later.
    fCursors.push_back(Screen->Cursor());
    std::vector<UINT> keys = fKeys.front();
    fKeys.erase(fKeys.begin());
    for (UINT key : keys) {
      fDisplay->KeyPress(key);
    }
  }
  TTimer* fTimer = nullptr;
  std::vector<std::vector<UINT>> fKeys;
  std::vector<std::string> fCaptions;
  std::vector<TCursor> fCursors;
};

TEST_F(FileCopyDialogTest, TheOverwriteQuestionIsAlwaysAskedAndNoKeepsTheTarget) {
  std::string source = fDir.Write("engine.bin", "new engine");
  std::string target = fDir.Write("Upload.exe", "old program");
  fCopy->SetSourceFile(source);
  fCopy->SetTargetFile(target);
  Screen->SetCursor(crHourGlass);
  for (bool showOverwrite : {true, false}) {
    fCopy->SetShowOverwrite(showOverwrite);
    fCaptions.clear();
    // Tab moves the focus from the default Yes to No. SetShowOverwrite(false) still brings up the
    // question.
    fKeys = {{VK_TAB, VK_RETURN}, {VK_RETURN}};  // No, then OK on "Execution failed"
    int beeps = fDisplay->Beeps();
    fCopy->Execute();
    EXPECT_EQ(fCaptions, (std::vector<std::string>{"Information", "Error"}));
    // Only the error box beeps, not the question.
    EXPECT_EQ(fDisplay->Beeps() - beeps, 1);
    EXPECT_EQ(testsupport::ReadFile(target), "old program");
  }
  // Two boxes in each of two runs give four cursors. The cursor is the default while a box is up,
  // and the hourglass comes back afterwards.
  EXPECT_EQ(fCursors, (std::vector<TCursor>(4, crDefault)));
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  Screen->SetCursor(crDefault);

  fCaptions.clear();
  // Return accepts the default Yes.
  fKeys = {{VK_RETURN}};  // Yes
  fCopy->Execute();
  EXPECT_EQ(fCaptions, std::vector<std::string>{"Information"});
  EXPECT_EQ(testsupport::ReadFile(target), "new engine");
}

TEST_F(FileCopyTest, AShortWriteFailsAndKeepsTheOldTarget) {
  std::string bytes = Pattern(3 * 16384 + 1);
  std::string source = fDir.Write("engine.bin", bytes);
  std::string target = fDir.Write("Upload.exe", "old program");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // Flushing before fork stops buffered output from being written twice, once by each process.
  fflush(stderr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child may write 20000 bytes into any file: the second block is cut short.
    dup2(pipeFds[1], 2);
    // If SIGXFSZ were not ignored, passing the size limit would kill the child. Ignoring it makes
    // the write come back short instead. The limit is set only in the child, so the test process
    // is unaffected.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool copied = fCopy->CopyFile(source, target);
    fflush(stderr);
    // _exit skips the test framework's exit handlers in the child.
    _exit(copied ? 0 : 1);
  }
  // Closing the parent's write end lets the read loop see end-of-file once the child exits.
  close(pipeFds[1]);
  std::string boxes;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    boxes.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(boxes, "Information: The file " + target + "\n already exists. Overwrite ?\n" +
                       "Error: Error writing \n" + target + "\nCopy failed.\n");
  // The old contents survive, so the copy is written somewhere else and only then moved over the
  // target.
  EXPECT_EQ(testsupport::ReadFile(target), "old program");
  TSearchRec rec;
  int found = 0;
  // faHidden includes dot files, so a leftover hidden temporary file would be counted too.
  for (int rc = FindFirst(fDir.File("*"), faHidden, rec); rc == 0; rc = FindNext(rec)) {
    ++found;
  }
  FindClose(rec);
  EXPECT_EQ(found, 2) << "no temporary file is left behind";
}

}  // namespace
