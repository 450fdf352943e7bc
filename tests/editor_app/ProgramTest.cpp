// The `vantorel` program started from a program folder in a temporary home, on the headless backend: the
// order of its windows at start-up, and the file type its first start registers with the desktop.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/DesktopEntry.h"
#include "platform/sys/Process.h"
#include "tests/editor_app/ProgramFolder.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public testing::Test {
 protected:
  // Starts the editor with its windows written to `snapshots` and waits until its main window has been
  // shown and painted; then ends it.
  void StartAndStop(const std::string& snapshots) {
    const pid_t pid = StartProgram({fFolder.Path() + "vantorel"}, {"VANTOREL_SNAPSHOT_DIR=" + snapshots},
                                   fOutput.File("vantorel.log"));
    ASSERT_GT(pid, 0);
    const bool shown = WaitInFolder(
        snapshots, [&] { return !Named(snapshots, "-TScriptingEditor-", "-shown.png").empty(); });
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitProgram(pid), 128 + SIGTERM);
    ASSERT_TRUE(shown) << testsupport::ReadFile(fOutput.File("vantorel.log"));
  }

  // The snapshots whose names hold `part` and end with `end`, in the order they were written.
  static std::vector<std::string> Named(const std::string& folder, const std::string& part,
                                        const std::string& end) {
    std::vector<std::string> names;
    for (const std::string& name : FolderNames(folder)) {
      if (name.find(part) != std::string::npos && name.ends_with(end)) {
        names.push_back(name);
      }
    }
    return names;
  }

  testsupport::TempHome fHome;
  ProgramFolder fFolder{fHome};
  testsupport::TempDir fOutput;
};

TEST_F(ProgramTest, SplashShowsBeforeTheMainWindowWhichFreesItWhenItShows) {
  testsupport::TempDir snapshots;
  StartAndStop(snapshots.Path());
  // Every window in the order it was first painted or destroyed: the splash alone is painted before
  // the main window is made; it goes when the main window shows, before the main window's first paint.
  // The About box, the description dialog and the progress window are made but not shown.
  const std::vector<std::string> names = FolderNames(snapshots.Path());
  ASSERT_GE(names.size(), 3u) << testing::PrintToString(names);
  EXPECT_TRUE(names[0].starts_with("001-TSplashForm-") && names[0].ends_with("-shown.png")) << names[0];
  EXPECT_TRUE(names[1].starts_with("002-TSplashForm-") && names[1].ends_with("-destroyed.png")) << names[1];
  EXPECT_TRUE(names[2].starts_with("003-TScriptingEditor-") && names[2].ends_with("-shown.png")) << names[2];
  for (const char* hidden : {"-TFTPabout-", "-TCreateASendTo-", "-TPleaseWait-"}) {
    EXPECT_TRUE(Named(snapshots.Path(), hidden, ".png").empty()) << hidden;
  }
}

// SIGINT, SIGTERM and SIGHUP (a terminal closed, a session ending) end the editor the way its own end
// does: the loop stops, the windows are destroyed (the main window's last picture is written) and the
// display is shut down, with 128 + the signal as the status.
TEST_F(ProgramTest, ASignalEndsTheEditorThroughItsOrdinaryEnd) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir snapshots;
    const std::string log = fOutput.File("vantorel-" + std::to_string(signal) + ".log");
    const pid_t pid =
        StartProgram({fFolder.Path() + "vantorel"}, {"VANTOREL_SNAPSHOT_DIR=" + snapshots.Path()}, log);
    ASSERT_GT(pid, 0);
    const bool shown = WaitInFolder(snapshots.Path(), [&] {
      return !Named(snapshots.Path(), "-TScriptingEditor-", "-shown.png").empty();
    });
    kill(pid, signal);
    EXPECT_EQ(WaitProgram(pid), 128 + signal);
    ASSERT_TRUE(shown) << testsupport::ReadFile(log);
    EXPECT_EQ(Named(snapshots.Path(), "-TScriptingEditor-", "-destroyed.png").size(), 1u)
        << testing::PrintToString(FolderNames(snapshots.Path()));
    EXPECT_EQ(testsupport::ReadFile(log), "");
  }
}

TEST_F(ProgramTest, FirstStartRegistersTheFileTypeWithTheDesktop) {
  testsupport::TempDir snapshots;
  StartAndStop(snapshots.Path());
  const std::string wizardIni = fFolder.Path() + "Wizard.ini";
  EXPECT_NE(testsupport::ReadFile(wizardIni).find("[Registry]"), std::string::npos);
  EXPECT_NE(testsupport::ReadFile(wizardIni).find("Done FTP=1"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(fFolder.Scripts()));

  const std::string entryPath =
      std::string(getenv("XDG_DATA_HOME")) + "/applications/vantorel-ftp-scripts.desktop";
  ASSERT_TRUE(fs::exists(entryPath));
  for (const std::string tool : {"xdg-mime", "desktop-file-validate"}) {
    ASSERT_FALSE(plat::FindProgram(tool).empty()) << tool << " is missing (tools/setup installs it)";
  }
  for (const std::string name : {"x.ftp", "Y.FTP"}) {
    EXPECT_EQ(Capture({"xdg-mime", "query", "filetype", fOutput.Write(name, "connect\r\n")}),
              "application/x-vantorel-script")
        << name;
  }
  EXPECT_EQ(Capture({"xdg-mime", "query", "default", "application/x-vantorel-script"}),
            "vantorel-ftp-scripts.desktop");
  EXPECT_NE(Capture({"desktop-file-validate", entryPath}), "(failed)");

  // The entry's command, %f replaced by a script, runs the runner of the program folder on it.
  plat::DesktopEntry entry;
  ASSERT_EQ(plat::ReadDesktopEntry(entryPath, entry), plat::DesktopEntryResult::Ok);
  std::string exec = entry.Get("Exec").value_or("");
  const std::size_t field = exec.find("%f");
  ASSERT_NE(field, std::string::npos) << exec;
  const std::string script =
      fFolder.WriteScript("opened from the desktop.ftp", "NUMVARIABLE n\r\nLET n=4*5\r\nLOCAL-MD \"" +
                                                             fOutput.File("made %%n%%") + "\"\r\n");
  exec.replace(field, 2, plat::QuoteExecArgument(script));
  EXPECT_EQ(WaitProgram(StartProgram(plat::SplitExecLine(exec), {}, fOutput.File("runner.log"))), 0)
      << testsupport::ReadFile(fOutput.File("runner.log"));
  EXPECT_TRUE(fs::is_directory(fOutput.File("made 20")));
  EXPECT_NE(
      testsupport::ReadFile(fFolder.Scripts() + "/opened from the desktop.History.txt").find("End script"),
      std::string::npos);
}

// A script file opened the ways the desktop opens it, once the first start registered the type: xdg-open
// on a display without a desktop environment (Debian's generic mode, which takes the entry's Exec line
// word by word),
// xdg-open under a GIO desktop, and gio open with and without one. Each runs the runner of the program
// folder (whose path holds a blank) on the script, which writes its history.
TEST_F(ProgramTest, ARegisteredScriptOpensWithXdgOpenAndGioWithAndWithoutADesktop) {
  testsupport::TempDir snapshots;
  StartAndStop(snapshots.Path());
  for (const std::string tool : {"xdg-open", "gio"}) {
    ASSERT_FALSE(plat::FindProgram(tool).empty()) << tool << " is missing (tools/setup installs it)";
  }
  struct Case {
    const char* name;
    std::vector<std::string> command;
    const char* desktop;  // XDG_CURRENT_DESKTOP, or null for none
  };
  const Case cases[] = {
      {"xdg-open-bare", {"xdg-open"}, nullptr},
      {"xdg-open-gnome", {"xdg-open"}, "GNOME"},
      {"gio-bare", {"gio", "open"}, nullptr},
      {"gio-xfce", {"gio", "open"}, "XFCE"},
  };
  for (const Case& c : cases) {
    const std::string script = fFolder.WriteScript(std::string(c.name) + ".ftp", "NUMVARIABLE n\r\n");
    const std::string history = fFolder.Scripts() + "/" + c.name + ".History.txt";
    std::vector<std::string> argv = c.command;
    argv[0] = plat::FindProgram(argv[0]);
    argv.push_back(script);
    // A display is named (xdg-open consults desktop entries only then) but never reached.
    std::vector<std::string> environment = {"DISPLAY=:65000", "BROWSER=false"};
    environment.push_back(std::string("XDG_CURRENT_DESKTOP=") + (c.desktop != nullptr ? c.desktop : ""));
    const std::string log = fOutput.File(std::string(c.name) + ".log");
    EXPECT_EQ(WaitProgram(StartProgram(argv, environment, log)), 0)
        << c.name << ": " << testsupport::ReadFile(log);
    EXPECT_TRUE(
        WaitInFolder(fFolder.Scripts(),
                     [&] { return testsupport::ReadFile(history).find("End script") != std::string::npos; }))
        << c.name << ": " << testsupport::ReadFile(log);
  }
}

// A program folder the user cannot write (a system-wide install): the editor keeps its scripts in
// "$XDG_DATA_HOME/vantorel/Scripts", made at its first start; where no scripts folder can be made it says
// which and why. The runner, started on a script there, finds the files it includes beside it.
class ReadOnlyProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    // As root every folder is writable: the programs then run as the user "nobody", who owns the home
    // but not the program folder. Other users run them as themselves with the folder made read-only.
    fAsRoot = geteuid() == 0;
    if (fAsRoot) {
      ASSERT_NE(getpwnam("nobody"), nullptr);
      ASSERT_FALSE(plat::FindProgram("setpriv").empty()) << "setpriv is missing (util-linux)";
    } else {
      chmod(fFolder.Path().c_str(), 0555);
    }
  }
  void TearDown() override { chmod(fFolder.Path().c_str(), 0755); }

  std::vector<std::string> AsUser(std::vector<std::string> argv) const {
    if (fAsRoot) {
      const passwd* nobody = getpwnam("nobody");
      argv.insert(argv.begin(), {plat::FindProgram("setpriv"), "--reuid=" + std::to_string(nobody->pw_uid),
                                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"});
    }
    return argv;
  }
  // Hands the folders to the user the programs run as.
  void GiveAway(const std::vector<std::string>& folders) const {
    if (!fAsRoot) {
      return;
    }
    const passwd* nobody = getpwnam("nobody");
    for (const std::string& folder : folders) {
      ASSERT_EQ(chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << folder;
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ASSERT_EQ(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0) << entry.path();
      }
    }
  }
  // Starts the editor as the user, waits for its main window and ends it; gives its output.
  std::string StartEditor(const std::vector<std::string>& environment) {
    testsupport::TempDir snapshots;
    GiveAway({snapshots.Path()});
    std::vector<std::string> env = environment;
    env.push_back("VANTOREL_SNAPSHOT_DIR=" + snapshots.Path());
    const std::string log = fOutput.File("vantorel.log");
    const pid_t pid = StartProgram(AsUser({fFolder.Path() + "vantorel"}), env, log);
    const bool shown = WaitInFolder(snapshots.Path(), [&] {
      return !Named(snapshots.Path(), "-TScriptingEditor-", "-shown.png").empty();
    });
    kill(pid, SIGTERM);
    WaitProgram(pid);
    EXPECT_TRUE(shown) << testsupport::ReadFile(log);
    return testsupport::ReadFile(log);
  }

  bool fAsRoot = false;
};

TEST_F(ReadOnlyProgramTest, ScriptsLiveInTheUsersDataFolderAndTheRunnerFollowsThem) {
  const std::string data = std::string(getenv("XDG_DATA_HOME"));
  GiveAway({fHome.Path() + "/config", data, fHome.Path() + "/cache", fHome.Path() + "/tmp"});
  if (fAsRoot) {
    const passwd* nobody = getpwnam("nobody");
    ASSERT_EQ(chown(fHome.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  const std::string output = StartEditor({});
  const std::string scripts = data + "/vantorel/Scripts";
  EXPECT_TRUE(fs::is_directory(scripts)) << output;
  // Its scripts hold passwords, only scrambled: the folder is the user's alone.
  struct stat info {};
  ASSERT_EQ(stat(scripts.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_FALSE(fs::exists(fFolder.Scripts()));
  EXPECT_EQ(output.find("Error:"), std::string::npos) << output;

  // A script kept there, which includes another kept beside it by its bare name.
  const std::string made = fHome.Path() + "/tmp/made by include";
  {
    std::ofstream(scripts + "/common.ftp") << "LOCAL-MD \"" << made << "\"\r\n";
    std::ofstream(scripts + "/nightly.ftp") << "#INCLUDE \"common.ftp\"\r\n";
  }
  GiveAway({scripts});
  const std::string log = fOutput.File("runner.log");
  EXPECT_EQ(
      WaitProgram(StartProgram(AsUser({fFolder.Path() + "ostwick", scripts + "/nightly.ftp"}), {}, log)), 0)
      << testsupport::ReadFile(log);
  EXPECT_TRUE(fs::is_directory(made)) << testsupport::ReadFile(scripts + "/nightly.History.txt");

  // No scripts folder can be made: the editor names it and says why.
  const std::string locked = fHome.Path() + "/locked";
  fs::create_directories(locked);
  chmod(locked.c_str(), 0555);
  if (!fAsRoot) {
    const std::string again = StartEditor({"XDG_DATA_HOME=" + locked});
    EXPECT_NE(again.find("Error: The scripts folder \"" + locked + "/vantorel/Scripts\" cannot be made: "),
              std::string::npos)
        << again;
    return;
  }
  const std::string again = StartEditor({"XDG_DATA_HOME=" + locked});
  EXPECT_NE(again.find("Error: The scripts folder \"" + locked +
                       "/vantorel/Scripts\" cannot be made: Permission denied."),
            std::string::npos)
      << again;
}

}  // namespace
}  // namespace apptest
