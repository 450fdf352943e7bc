/*
 * These tests cover how shell folder names such as Desktop or SendTo map to folders under a
 * temporary home. By default they follow the home, data and config folders; a user-dirs.dirs file
 * can move Desktop, Personal and Templates. Values in that file are parsed like shell
 * double-quoted strings, and a line that does not parse keeps the folder given before it. The file
 * is read only up to a bound, and a relative XDG variable falls back to its default. The TempFile
 * test checks that CreateTempFile makes distinct, empty files with mode 0600 in TempFolder,
 * refuses a prefix holding '/', and that TempFolder falls back to /tmp/ when TMPDIR is empty.
 */
#include "platform/sys/ShellFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>

#include "platform/sys/TempFile.h"
#include "tests/support/TempDir.h"

namespace {

struct FolderCase {
  const char* name;
  const char* expect;  // relative to the temporary home
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class ShellFolderDefaults : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ShellFolderDefaults, FollowTheXdgFolders) {
  testsupport::TempHome home;
  // The expected path is the home path plus the case's suffix, so an empty suffix means the home
  // itself.
  std::string expect = home.Path() + GetParam().expect;
  EXPECT_EQ(plat::GetShellFolderPath(GetParam().name), expect);
  EXPECT_EQ(plat::DefaultShellFolder(GetParam().name), expect);
}

// Spaces are removed because gtest names cannot hold them, so "Start Menu" becomes StartMenu.
INSTANTIATE_TEST_SUITE_P(Names, ShellFolderDefaults,
                         ::testing::Values(FolderCase{"Desktop", "/Desktop"}, FolderCase{"Personal", ""},
                                           FolderCase{"Templates", ""},
                                           FolderCase{"Programs", "/data/applications"},
                                           FolderCase{"Start Menu", "/data/applications"},
                                           FolderCase{"Startup", "/config/autostart"},
                                           FolderCase{"Fonts", "/data/fonts"},
                                           FolderCase{"SendTo", "/data/applications/vantorel-sendto"},
                                           FolderCase{"Recent", "/data/vantorel/Recent"},
                                           FolderCase{"Favorites", "/data/vantorel/Favorites"}),
                         [](const auto& test) {
                           std::string n = test.param.name;
                           std::erase(n, ' ');
                           return n;
                         });

TEST(ShellFolders, UserDirsFileMovesDesktopPersonalAndTemplates) {
  testsupport::TempHome home;
  home.Dir().Write("config/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\n"
                   "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                   "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n"
                   "XDG_TEMPLATES_DIR=\"relative/ignored\"\n");
  // $HOME is expanded, and the trailing slash is dropped from "/srv/docs/".
  EXPECT_EQ(plat::GetShellFolderPath("Desktop"), home.Path() + "/Schreibtisch");
  EXPECT_EQ(plat::GetShellFolderPath("Personal"), "/srv/docs");
  // The relative value is ignored, so Templates falls back to its default, which is the home
  // itself.
  EXPECT_EQ(plat::GetShellFolderPath("Templates"), home.Path());
  EXPECT_EQ(plat::GetShellFolderPath("NoSuchFolder"), "");
}

// Values are read as xdg-user-dirs writes them, shell-escaped between double quotes (a line may end in CR
// LF); a value with a control byte, or one whose quote does not end the line, names no folder (the line
// before it counts).
TEST(ShellFolders, UserDirsValuesAreReadAsTheShellReadsThem) {
  // Each case follows a line setting /before, so a rejected line shows up as "/before".
  const std::string home = plat::HomeDir();
  struct Case {
    std::string line;
    std::string folder;
  };
  const Case cases[] = {
      {R"(XDG_DESKTOP_DIR="$HOME/My \"Desk\"")", home + "/My \"Desk\""},
      {R"(XDG_DESKTOP_DIR="$HOME/a\\b \$c \`d\e")", home + "/a\\b $c `d\\e"},
      {R"(XDG_DESKTOP_DIR="$HOME")", home},
      {R"(XDG_DESKTOP_DIR="/srv/x///")", "/srv/x"},
      {"XDG_DESKTOP_DIR=\"$HOME/a\x01b\"", "/before"},
      {"XDG_DESKTOP_DIR=\"/a\"\r", "/a"},
      {R"(XDG_DESKTOP_DIR="/a" # note)", "/before"},
      {R"(XDG_DESKTOP_DIR="/open\")", "/before"},
      {R"(XDG_DESKTOP_DIR="$HOMEX/y")", "/before"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::UserDirFromText("XDG_DESKTOP_DIR=\"/before\"\n" + c.line + "\n", "XDG_DESKTOP_DIR"),
              c.folder)
        << c.line;
  }
}

TEST(ShellFolders, AnOversizedUserDirsFileIsReadOnlyUpToItsBound) {
  testsupport::TempHome home;
  // One MiB of 'x' comes before the Desktop line, so that line lies past the read bound and
  // Desktop keeps its default.
  home.Dir().Write("config/user-dirs.dirs", std::string(1 << 20, 'x') + "\nXDG_DESKTOP_DIR=\"/late\"\n");
  EXPECT_EQ(plat::GetShellFolderPath("Desktop"), home.Path() + "/Desktop");
}

TEST(ShellFolders, RelativeXdgVariablesAreIgnored) {
  testsupport::TempHome home;
  testsupport::ScopedEnv data("XDG_DATA_HOME", "relative/data");
  // The relative value is ignored, and the default under the home's .local/share is used.
  EXPECT_EQ(plat::XdgDataHome(), home.Path() + "/.local/share");
}

TEST(TempFile, MakesPrivateEmptyFilesInTmpdir) {
  testsupport::TempHome home;
  EXPECT_EQ(plat::TempFolder(), home.Dir().File("tmp") + "/");
  std::string a = plat::CreateTempFile("ms");
  std::string b = plat::CreateTempFile("ms");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  // rfind with position 0 checks that a starts with the tmp folder plus the "ms" prefix.
  EXPECT_EQ(a.rfind(home.Dir().File("tmp") + "/ms", 0), 0u);
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string error;
  // A prefix holding '/' is refused with an error, and so is a TMPDIR that does not exist.
  EXPECT_EQ(plat::CreateTempFile("a/b", &error), "");
  EXPECT_FALSE(error.empty());
  testsupport::ScopedEnv tmp("TMPDIR", home.Dir().File("gone"));
  EXPECT_EQ(plat::CreateTempFile("ms", &error), "");
  testsupport::ScopedEnv none("TMPDIR", "");
  // An empty TMPDIR falls back to /tmp/, still with the trailing slash.
  EXPECT_EQ(plat::TempFolder(), "/tmp/");
}

}  // namespace
