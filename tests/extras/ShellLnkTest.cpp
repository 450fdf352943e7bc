// Shortcut files as desktop entries, in a temporary home.
#include "components/extras/ShellLnk.h"

#include <gtest/gtest.h>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/ShellFolders.h"
#include "tests/extras/ToolRunner.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TempDir.h"

namespace {

using extrastest::HaveTool;
using extrastest::RunTool;

// Modifier flags OR-ed with a key code to build the hot keys of the round-trip cases; the third
// case and a link whose hot key is never set both use 0.
constexpr TShortCut kCtrl = scCtrl;
constexpr TShortCut kAlt = scAlt;
constexpr TShortCut kShift = scShift;

// These are absolute paths because HaveTool only tests that the file is executable. A missing tool
// skips the test that needs it instead of failing it.
const std::string kValidate = "/usr/bin/desktop-file-validate";
const std::string kUpdateDatabase = "/usr/bin/update-desktop-database";

// Each test gets a fresh temporary home through fHome. fLink is an unowned link for tests that
// need only one; loops build their own links so no field carries over between cases.
class ShellLinkTest : public ::testing::Test {
 protected:
  // Passes only with a zero exit code and no output at all, so printed warnings fail the check
  // too. The file's text is attached to that failure to show what was written. The check is
  // skipped when the validator is absent.
  void ExpectValid(const std::string& path) {
    if (!HaveTool(kValidate)) {
      OSTWICK_SKIP_WITHOUT_TOOL("desktop-file-validate is not installed");
    }
    extrastest::ToolResult r = RunTool({kValidate, path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "") << testsupport::ReadFile(path);
  }
  std::string SendTo() const { return plat::GetShellFolderPath("SendTo"); }

  testsupport::TempHome fHome;
  TPBShellLink fLink{nullptr};
};

// Each case writes a link, validates the file, then reads it into a second object so every value
// comes back from disk. The cases cover empty fields, quotes, a backslash and a percent sign in
// the arguments, all three window states, and strings a few hundred characters long.
TEST_F(ShellLinkTest, AllSixFieldsSurviveAWriteAndARead) {
  struct Case {
    std::string description, target, workingDir, arguments;
    TWindowState state;
    TShortCut hotKey;
    std::uint16_t word;
  };
  const Case cases[] = {
      {"Upload [/home/u/Scripts/nightly.ftp]", "/opt/vantorel/Upload.exe", "/opt/vantorel/Scripts", "",
       wsNormal, static_cast<TShortCut>(kCtrl | kAlt | VK_F5), 0x0674},
      {"Minimised, with arguments", "/usr/bin/prog", "/tmp", "-v \"two words\" \"quo\\\"te\" 50%",
       wsMinimized, static_cast<TShortCut>(kShift | 'A'), 0x0141},
      {std::string(300, 'd') + " [" + std::string(280, 's') + "]", "/opt/" + std::string(270, 't'), "", "x",
       wsMaximized, 0, 0},
  };
  for (const Case& c : cases) {
    TPBShellLink link(nullptr);
    link.SetDescription(c.description);
    link.SetTarget(c.target);
    link.SetWorkingDir(c.workingDir);
    link.SetArguments(c.arguments);
    link.SetWindowState(c.state);
    link.SetHotKey(c.hotKey);
    // The packed hot key word is checked before writing as well as after reading, so a packing
    // error and a storage error fail separately.
    EXPECT_EQ(link.HotKeyWord(), c.word);
    // All cases reuse one name, so each write replaces the previous case's file. The name given
    // ends in .lnk but the file written ends in .desktop, which is why FileName() is read back
    // afterwards.
    link.SetFileName(fHome.Dir().File("Nightly.lnk"));
    link.WriteLink();
    ExpectValid(link.FileName());

    TPBShellLink back(nullptr);
    back.SetFileName(link.FileName());
    back.ReadLink();
    EXPECT_EQ(back.Description(), c.description);
    EXPECT_EQ(back.Target(), c.target);
    EXPECT_EQ(back.WorkingDir(), c.workingDir);
    EXPECT_EQ(back.Arguments(), c.arguments);
    EXPECT_EQ(back.WindowState(), c.state);
    EXPECT_EQ(back.HotKey(), c.hotKey);
    EXPECT_EQ(back.HotKeyWord(), c.word);
  }
}

// Pins the whole entry text. A target containing a blank is quoted in Exec and followed by %F, and
// Path is written unquoted. A link whose window state and hot key were never set stores 1 and 0.
TEST_F(ShellLinkTest, TheWrittenEntryNamesTargetFolderAndIcon) {
  fLink.SetTarget("/opt/my app/Upload.exe");
  fLink.SetWorkingDir("/opt/my app/Scripts");
  fLink.SetDescription("Upload [/srv/a.ftp]");
  // A name without an extension gets .desktop appended.
  fLink.SetFileName(fHome.Dir().File("Upload"));
  fLink.WriteLink();
  EXPECT_EQ(fLink.FileName(), fHome.Dir().File("Upload.desktop"));
  EXPECT_EQ(testsupport::ReadFile(fLink.FileName()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Upload\n"
            "Comment=Upload [/srv/a.ftp]\n"
            "Exec=\"/opt/my app/Upload.exe\" %F\n"
            "Path=/opt/my app/Scripts\n"
            "Icon=application-x-executable\n"
            "X-ShellLink-ShowCommand=1\n"
            "X-ShellLink-HotKey=0\n");
}

// For the send-to FTP folder, SetFileName alone resolves the name into a subfolder of SendTo and
// creates that subfolder before anything is written. The entry then declares a catch-all MIME type
// and NoDisplay=true, so it accepts any file while staying out of application menus.
TEST_F(ShellLinkTest, SendToEntriesAcceptFilesAndReachTheMimeCache) {
  fLink.SetShellFolder(sfSendToFtp);
  fLink.SetFileName("Upload.lnk");
  std::string folder = SendTo() + "/Skyloft";
  EXPECT_EQ(fLink.FileName(), folder + "/Upload.desktop");
  EXPECT_TRUE(DirectoryExists(folder));
  fLink.SetTarget("/opt/vantorel/Upload.exe");
  fLink.SetDescription("Upload [/srv/a.ftp]");
  fLink.WriteLink();
  std::string text = testsupport::ReadFile(fLink.FileName());
  EXPECT_NE(text.find("\nMimeType=application/octet-stream;\nNoDisplay=true\n"), std::string::npos) << text;
  ExpectValid(fLink.FileName());

  // The validation above does not need this tool; only the cache check below is skipped without
  // it.
  if (!HaveTool(kUpdateDatabase)) {
    OSTWICK_SKIP_WITHOUT_TOOL("update-desktop-database is not installed");
  }
  std::string applications = plat::XdgDataHome() + "/applications";
  // The database is rebuilt from the applications folder of the data home. The entry is found
  // there under its desktop file ID, which is its path below that folder with slashes turned into
  // dashes, so the send-to folder lies inside that folder.
  extrastest::ToolResult r = RunTool({kUpdateDatabase, applications});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string cache = testsupport::ReadFile(applications + "/mimeinfo.cache");
  EXPECT_NE(cache.find("application/octet-stream=vantorel-sendto-Skyloft-Upload.desktop;"), std::string::npos)
      << cache;
}

// The cases pin these rules: .lnk in any letter case becomes .desktop, and .desktop in any case
// stays. Any other extension is kept and .desktop is appended. A name that is only an extension,
// or is empty, gives an empty result. Any folder other than sfNone replaces the directory part.
TEST_F(ShellLinkTest, FileNamesTakeTheFolderAndTheExtension) {
  std::string desktop = plat::GetShellFolderPath("Desktop");
  std::string sendTo = SendTo();
  struct Case {
    TShellFolder folder;
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {sfNone, "Upload", "Upload.desktop"},
      {sfNone, "Upload.lnk", "Upload.desktop"},
      {sfNone, "/a/b/Upload.LnK", "/a/b/Upload.desktop"},
      {sfNone, "Upload.Desktop", "Upload.Desktop"},
      {sfNone, "notes.txt", "notes.txt.desktop"},
      {sfNone, ".lnk", ""},
      {sfNone, ".desktop", ""},
      {sfNone, "", ""},
      {sfNone, "/a/b/.LNK", ""},
      {sfDesktop, "/elsewhere/Upload.lnk", desktop + "/Upload.desktop"},
      {sfSendTo, "Upload", sendTo + "/Upload.desktop"},
      {sfSendToFtp, "dir/Upload.lnk", sendTo + "/Skyloft/Upload.desktop"},
  };
  for (const Case& c : cases) {
    TPBShellLink link(nullptr);
    link.SetShellFolder(c.folder);
    link.SetFileName(c.name);
    EXPECT_EQ(link.FileName(), c.expected) << c.name << " in folder " << c.folder;
  }
  // The same name again leaves the result alone; re-basing keeps the name but not the subfolder.
  TPBShellLink link(nullptr);
  link.SetFileName("Upload.lnk");
  // Choosing the folder after the name re-bases the stored name, but without the FTP subfolder
  // that is added when the folder is chosen first.
  link.SetShellFolder(sfSendToFtp);
  EXPECT_EQ(link.FileName(), sendTo + "/Upload.desktop");
  // Feeding the resolved name back must not add a second extension or move it.
  link.SetFileName(link.FileName());
  EXPECT_EQ(link.FileName(), sendTo + "/Upload.desktop");
  // Re-basing to the startup folder lands in autostart under the config home.
  link.SetShellFolder(sfStartup);
  EXPECT_EQ(link.FileName(), plat::XdgConfigHome() + "/autostart/Upload.desktop");
}

// The message language is shared by all links and is changed both by SetLangType and by
// constructing a link, while each object keeps reporting its own LangType.
TEST_F(ShellLinkTest, MessagesFollowTheLanguageOfTheLastInstance) {
  fLink.SetFileName(fHome.Dir().File("missing.lnk"));
  // Returns the message of the exception ReadLink raises for the missing file, or a marker string
  // when nothing is thrown.
  auto readMessage = [this] {
    try {
      fLink.ReadLink();
    } catch (const EPBShellLink& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  // French is the default language.
  EXPECT_EQ(readMessage(), "Lien non trouv\xC3\xA9.");
  fLink.SetLangType(ltEnglish);
  EXPECT_EQ(readMessage(), "Link not found.");
  TPBShellLink other(nullptr);
  // Constructing another link puts the messages back to French, yet fLink still reports English.
  EXPECT_EQ(readMessage(), "Lien non trouv\xC3\xA9.");
  EXPECT_EQ(fLink.LangType(), ltEnglish);
}

// A shell folder set to a relative path must make both WriteLink and ReadLink throw, rather than
// resolve the path against the current directory.
TEST_F(ShellLinkTest, AFolderWithoutAnAbsolutePathFailsInsteadOfWritingElsewhere) {
  plat::SettingsStore store;
  // Stores a relative path as the per-user Desktop shell folder value.
  ASSERT_EQ(store.OpenKey(HKEY_CURRENT_USER, plat::kShellFoldersKey, true), plat::SettingsResult::Ok);
  ASSERT_EQ(store.WriteString(HKEY_CURRENT_USER, plat::kShellFoldersKey, "Desktop", "relative/desk"),
            plat::SettingsResult::Ok);
  std::string cwd = GetCurrentDir();
  // The current directory is moved into the temporary home, so a write resolved against it would
  // land where the final checks look.
  ASSERT_TRUE(SetCurrentDir(fHome.Path()));
  fLink.SetShellFolder(sfDesktop);
  fLink.SetFileName("Upload.lnk");
  fLink.SetTarget("/bin/true");
  EXPECT_THROW(
      {
        try {
          fLink.WriteLink();
        } catch (const EPBShellLink& e) {
          EXPECT_EQ(e.Message(),
                    "Erreur en \xC3\xA9"
                    "criture.");
          // Rethrows so EXPECT_THROW still sees the exception after its message was checked.
          throw;
        }
      },
      EPBShellLink);
  EXPECT_THROW(fLink.ReadLink(), EPBShellLink);
  // Neither the relative folder nor the bare file was created under the current directory.
  EXPECT_FALSE(FileExists(fHome.Dir().File("relative/desk/Upload.desktop")));
  EXPECT_FALSE(FileExists(fHome.Dir().File("Upload.desktop")));
  SetCurrentDir(cwd);
}

// Covers entries written by hand or by other programs. Blanks around =, comment lines, a localised
// Comment and other groups are ignored. Field codes such as %f and %u are dropped from Exec,
// escapes in Comment are kept as written, and a Type=Link entry gives empty fields.
TEST_F(ShellLinkTest, HandWrittenAndForeignEntriesRead) {
  struct Case {
    const char* text;
    const char* description;
    const char* target;
    const char* arguments;
    const char* workingDir;
  };
  const Case cases[] = {
      {"# made by hand\n[Desktop Entry]\nType = Application\nName=Mine\nComment = say \\\"hi\\\"\n"
       "Exec = \"/opt/my tools/run\" --flag \"two words\" %f\nPath=/srv\n",
       "say \\\"hi\\\"", "/opt/my tools/run", "--flag \"two words\"", "/srv"},
      {"[Desktop Entry]\nVersion=1.0\nType=Application\nName=Firefox\nName[de]=Feuerfuchs\n"
       "Comment[fr]=Navigateur\nExec=firefox %u\nIcon=firefox\nActions=new-window;\n\n"
       "[Desktop Action new-window]\nName=New Window\nExec=firefox --new-window %u\nComment=other\n",
       "", "firefox", "", ""},
      {"[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.invalid/\n", "", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string path = fHome.Dir().Write("foreign.desktop", c.text);
    // Non-default values are set before each load to show that loading resets the window state and
    // hot key when the file has none.
    fLink.SetWindowState(wsMaximized);
    fLink.SetHotKey(kCtrl | 'Q');
    fLink.LoadFromFile(path);
    EXPECT_EQ(fLink.Description(), c.description) << c.text;
    EXPECT_EQ(fLink.Target(), c.target) << c.text;
    EXPECT_EQ(fLink.Arguments(), c.arguments) << c.text;
    EXPECT_EQ(fLink.WorkingDir(), c.workingDir) << c.text;
    EXPECT_EQ(fLink.WindowState(), wsNormal);
    EXPECT_EQ(fLink.HotKey(), 0);
  }
  // CRLF lines with no [Desktop Entry] group must be refused with the reading error rather than
  // read as an empty shortcut.
  std::string notAnEntry = fHome.Dir().Write("script.desktop", "HOST=ftp.example.invalid\r\nCONNECT\r\n");
  try {
    fLink.LoadFromFile(notAnEntry);
    ADD_FAILURE() << "a script read as a shortcut";
  } catch (const EPBShellLink& e) {
    EXPECT_EQ(e.Message(), "Erreur en lecture.");
  }
}

}  // namespace
