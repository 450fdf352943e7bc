// The main window as the user meets it: the first start, loading, change tracking by real keys, saving,
// new and delete, failed writes and the stored layout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "editor/windows/FTPaboutF.h"
#include "editor/windows/ScriptWizardF.h"
#include "framework/rtl/IniFiles.h"
#include "framework/rtl/Registry.h"
#include "platform/sys/Profile.h"
#include "platform/window/Window.h"
#include "script/ProtectedFields.h"
#include "script/ScriptFile.h"
#include "tests/editor_main/MainWindowFixture.h"

namespace {

using mainwintest::Bytes;
using mainwintest::CapturedStderr;
using mainwintest::CrLf;
using mainwintest::MainWindowTest;

namespace fs = std::filesystem;

// The registered open command of ".ftp" scripts; empty when there is none.
std::string RegisteredCommand() {
  // The command is the key's default value, the one named "". A missing key gives an empty string,
  // which the second start in the first-start test expects after the key has been deleted.
  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  if (!registry.OpenKeyReadOnly("\\FTP scripts\\shell\\open\\command")) {
    return {};
  }
  return registry.ReadString("");
}

TEST_F(MainWindowTest, TheFirstStartMakesScriptsAndRegistersTheFileTypeOnce) {
  OpenWindow();
  EXPECT_TRUE(fs::is_directory(fScripts));
  EXPECT_EQ(PanelText(0), "");
  EXPECT_EQ(PanelText(1), "...");
  EXPECT_FALSE(fEditor->Light->Value());
  EXPECT_FALSE(fEditor->Light->Blinking());
  EXPECT_FALSE(fEditor->SaveBtn->Enabled());
  TIniFile wizard(fProgram + "Wizard.ini");
  EXPECT_TRUE(wizard.ReadBool("Registry", "Done FTP", false));
  EXPECT_EQ(RegisteredCommand(), fProgram + "ostwick \"%1\"");
  // The items' text joins entries with CR LF, so the single entry reads "Office\r\n".
  EXPECT_EQ(fEditor->ComboBox2->Items()->Text(), "Office\r\n");
  EXPECT_EQ(fEditor->Core().DialEntries(), std::vector<std::string>{"Office"});

  // The second start lists the scripts, "x.FTP" too, and registers nothing again.
  WriteScript("b.ftp", "");
  // "x.FTP" is expected in the list and "x.txt" is not, so the extension is matched whatever its
  // case.
  WriteScript("x.FTP", "");
  WriteScript("x.txt", "");
  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  // The key is deleted while Wizard.ini still records the registration as done. The reopened
  // window must then leave the key absent, which shows the second start goes by the flag and not
  // by the registry.
  ASSERT_TRUE(registry.DeleteKey("\\FTP scripts"));
  OpenWindow();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"b.ftp", "x.FTP"}));
  EXPECT_EQ(RegisteredCommand(), "");
}

using MainWindowPictureTest = MainWindowTest;

TEST_F(MainWindowPictureTest, TheWindowsPictureShowsItsLayoutColoursAndLight) {
  WriteScript("x.ftp", CrLf({"GETIFNEWER a b", "; note", ""}));
  OpenWindow();
  ClickListEntry("x.ftp");
  std::string error;
  const std::string png = fHome.Dir().File("main.png");
  ASSERT_TRUE(fDisplay->WritePng(fEditor->Handle(), png, &error)) << error;
  if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
    fDisplay->WritePng(fEditor->Handle(), std::string(keep) + "/editor-main.png", &error);
  }
  // A PNG file starts with the byte 0x89 followed by "PNG", so the comparison begins at offset 1.
  EXPECT_EQ(Bytes(png).compare(1, 3, "PNG"), 0);

  // The top bar, the list and the splitter, then the workbench.
  EXPECT_EQ(fEditor->ToolBar1->BoundsRect(), (RECT{0, 0, fEditor->ClientWidth(), 33}));
  // Panel1 starts just under the 33 px top bar. The splitter is 4 px wide, from 106 to 110, and
  // the workbench begins at 110.
  EXPECT_EQ(fEditor->Panel1->BoundsRect().top, 33);
  EXPECT_EQ(fEditor->Panel1->Width(), 106);
  EXPECT_EQ(fEditor->Splitter1->BoundsRect(), (RECT{106, 33, 110, fEditor->sBar->Top()}));
  EXPECT_EQ(fEditor->Memo1->Left(), 110);
  // The top bar's bottom row must not be the list's colour, so the list paints nothing into the
  // bar.
  EXPECT_NE(PixelOf(fEditor->ToolBar1, 50, 32), 0xD9F1FFu);
  EXPECT_EQ(PixelOf(fEditor->fList, 50, 200), 0xD9F1FFu) << "the list's background";
  EXPECT_EQ(PixelOf(fEditor->Memo1, 300, 250), 0xECFBFFu) << "the workbench's background";
  // The status bar's panels and the light at its end.
  EXPECT_EQ(fEditor->sBar->Panels()->Items(0)->Width(), 420);
  EXPECT_EQ(fEditor->sBar->Panels()->Items(1)->Width(), 100);
  EXPECT_EQ(fEditor->Light->Width(), 22);
  EXPECT_EQ(fEditor->Light->Height(), 14);
  EXPECT_EQ(fEditor->Light->Parent(), fEditor->sBar);
  // The light sits 2 px from the status bar's right edge: its Left + 22 (width) + 2 equals
  // ClientWidth.
  EXPECT_EQ(fEditor->Light->Left() + 22 + 2, fEditor->sBar->ClientWidth());
  // The keyword blue, the comment red.
  const int lineHeight = 15;
  // With 15-pixel lines, rows 0 to 14 show "GETIFNEWER a b", which holds blue and no red. Rows 15
  // to 29 show "; note", which must hold red.
  EXPECT_GT(Count(fEditor->Memo1, 0, lineHeight, 0x0000FF), 20);
  EXPECT_EQ(Count(fEditor->Memo1, 0, lineHeight, 0xFF0000), 0);
  EXPECT_GT(Count(fEditor->Memo1, lineHeight, 2 * lineHeight, 0xFF0000), 20);
  // The light lights up at a key.
  EXPECT_EQ(Count(fEditor->Light, 0, 14, 0xFF0000), 0);
  PlaceCaret(2, 0);
  Type("x");
  EXPECT_GT(Count(fEditor->Light, 0, 14, 0xFF0000), 20);
  EXPECT_TRUE(fEditor->Light->Blinking());
  if (const char* keep = std::getenv("CONTROLS_TEST_PNG_DIR")) {
    fDisplay->WritePng(fEditor->Handle(), std::string(keep) + "/editor-main-changed.png", &error);
  }
}

// The bytes of a script whose password is stored protected, and its lines as the workbench shows them.
struct ProtectedScript {
  // clear holds what the workbench must show, and bytes holds what is written to disk.
  std::vector<std::string> clear;
  std::string bytes;
};

ProtectedScript MakeProtectedScript() {
  std::string high;
  // The range 0x80 to 0xFE gives 127 bytes, every high byte except 0xFF. Together with the UTF-8
  // line, the load must hand them back byte for byte.
  for (int b = 0x80; b <= 0xFE; ++b) {
    high += static_cast<char>(b);
  }
  ProtectedScript script;
  script.clear = {"HOST=ftp.example.org",
                  "Password=\"s3cret word\"",
                  "; note",
                  high,
                  "caf\xC3\xA9 \xE2\x82\xAC",
                  "",
                  "connect"};
  std::vector<std::string> stored = script.clear;
  // ScrambleScriptFields rewrites the copy in place; only the scrambled copy goes to disk.
  ScrambleScriptFields(stored);
  script.bytes = CrLf(stored);
  return script;
}

TEST_F(MainWindowTest, SelectingAScriptLoadsItInTheClearColouredAndUnmodified) {
  const ProtectedScript script = MakeProtectedScript();
  // No clear line contains 0xFF, so finding it shows the stored bytes differ from the clear text
  // and that the load has something to undo.
  ASSERT_NE(script.bytes.find('\xFF'), std::string::npos);
  const std::string path = WriteScript("x.ftp", script.bytes);
  WriteScript("a.ftp", "");
  OpenWindow();
  ClickListEntry("x.ftp");
  EXPECT_EQ(fEditor->Workbench().Lines(), script.clear);
  EXPECT_EQ(fEditor->Core().CurrentFile(), path);
  EXPECT_EQ(fEditor->fList->FileName(), path);
  EXPECT_EQ(PanelText(0), path);
  EXPECT_EQ(PanelText(1), "...");
  EXPECT_FALSE(fEditor->Core().Modified());
  EXPECT_FALSE(fEditor->SaveBtn->Enabled());
  EXPECT_FALSE(fEditor->Light->Value());
  // Each line's run counts add up to its length: 4 + 16 = 20 for the first line and 8 + 14 = 22
  // for the password line. The comment line is 6 red characters and "connect" is 7 bold blue ones.
  EXPECT_EQ(Runs(0), "B*4 K16");
  EXPECT_EQ(Runs(1), "B*8 K14");
  EXPECT_EQ(Runs(2), "R6");
  EXPECT_EQ(Runs(6), "B*7");
  EXPECT_EQ(fEditor->Memo1->SelStart(), 0);
}

TEST_F(MainWindowTest, KeysMarkTheScriptModifiedOrNotAsTheyReachTheWindow) {
  WriteScript("x.ftp", CrLf({"GET a b", "GET c d", "GET e f"}));
  OpenWindow();
  ClickListEntry("x.ftp");
  // Ctrl+V pastes what the clipboard holds.
  fEditor->Workbench().SelectInLine(0, 0, 3);
  // "GET" is copied first so that the Ctrl+V case has something to paste.
  fEditor->Workbench().CopyToClipboard();
  // A key as the display delivers it: the key pressed with modifiers held, then the text it types.
  struct Case {
    std::vector<UINT> modifiers;
    UINT key;
    const char* text;
    bool marks;
  };
  const Case cases[] = {
      {{}, VK_LEFT, "", false},
      {{}, VK_RIGHT, "", false},
      {{}, VK_UP, "", false},
      {{}, VK_DOWN, "", false},
      {{}, VK_PRIOR, "", false},
      {{}, VK_NEXT, "", false},
      {{}, VK_HOME, "", false},
      {{}, VK_END, "", false},
      {{}, VK_INSERT, "", false},
      {{}, VK_F1, "", false},
      {{}, VK_F5, "", false},
      {{}, VK_F12, "", false},
      {{}, VK_SHIFT, "", false},
      {{}, VK_CONTROL, "", false},
      {{VK_CONTROL}, VK_LEFT, "", false},
      {{}, 'Q', "q", true},
      // Shift alone is ignored by the key-down rule; the character it types marks.
      {{VK_SHIFT}, 'Q', "Q", true},
      {{VK_SHIFT, VK_CONTROL}, 'X', "", true},
      {{}, VK_DELETE, "", true},
      {{}, VK_BACK, "", true},
      {{}, VK_RETURN, "", true},
      // Ctrl alone is ignored by the key-down rule; the paste changes the text.
      {{VK_CONTROL}, 'V', "", true},
      {{}, VK_MENU, "", false},
  };
  for (const Case& c : cases) {
    PlaceCaret(1, 3);
    fEditor->Core().SetModified(false);
    const std::string before = fEditor->Memo1->Text();
    // Alt alone would leave the menu bar in menu mode and swallow the following cases' keys, so
    // Escape is queued to leave it.
    if (c.key == VK_MENU) {
      fAnswer->Keys({VK_ESCAPE}).Arm();  // Alt alone opens the menu bar; Escape leaves it
    }
    fDisplay->KeyChord(c.modifiers, c.key);
    // An empty text means the key types nothing beyond the chord.
    if (*c.text != 0) {
      fDisplay->TypeText(c.text);
    }
    Flush();
    // The count of modifiers is printed because the vector itself cannot be streamed.
    EXPECT_EQ(fEditor->Core().Modified(), c.marks) << c.key << " with " << c.modifiers.size() << " held";
    EXPECT_EQ(fEditor->SaveBtn->Enabled(), c.marks) << c.key;
    EXPECT_EQ(PanelText(1), c.marks ? "Changed!" : "...") << c.key;
    // For keys that must not mark, the text must also stay the same. This shows "not modified"
    // does not come from a change that went unnoticed.
    if (!c.marks) {
      EXPECT_EQ(fEditor->Memo1->Text(), before) << c.key;
    }
  }

  // A letter typed while the list has the focus counts too.
  fEditor->Core().SetModified(false);
  // With the list focused, 'Z' still has to mark the script, so the key rule applies at window
  // level and not only in the workbench.
  fEditor->fList->SetFocus();
  fDisplay->KeyPress('Z');
  Flush();
  EXPECT_TRUE(fEditor->Core().Modified());
}

TEST_F(MainWindowTest, SwitchingScriptsAsksToSaveAndYesWritesWhileNoDiscards) {
  const std::string x = WriteScript("x.ftp", CrLf({"GET a b"}));
  const std::string y = WriteScript("y.ftp", CrLf({"GET y"}));
  OpenWindow();
  ClickListEntry("x.ftp");
  PlaceCaret(0, 7);
  Type(" c");
  // Message boxes are not windows here, so the question goes to standard error and the default Yes
  // writes x before y loads.
  const std::string asked = CapturedStderr([&] { ClickListEntry("y.ftp"); });
  EXPECT_NE(asked.find("Confirmation: The file has changed...\n\nDo you want to save the changed file?"),
            std::string::npos)
      << asked;
  EXPECT_EQ(Bytes(x), CrLf({"GET a b c"}));
  EXPECT_EQ(fEditor->Workbench().Lines(), std::vector<std::string>{"GET y"});
  EXPECT_FALSE(fEditor->Core().Modified());

  PlaceCaret(0, 5);
  Type(" z");
  // With message boxes as windows, Escape answers No: y keeps its bytes on disk and x loads
  // unmodified.
  DialogWindows(true);
  fAnswer->Keys({VK_ESCAPE}).Arm();
  ClickListEntry("x.ftp");
  EXPECT_TRUE(fAnswer->Ran());
  EXPECT_EQ(fAnswer->ActiveCaption(), "Confirmation");
  EXPECT_EQ(Bytes(y), CrLf({"GET y"}));
  EXPECT_EQ(fEditor->Workbench().Lines(), std::vector<std::string>{"GET a b c"});
  EXPECT_EQ(fEditor->Core().CurrentFile(), x);
  EXPECT_FALSE(fEditor->Core().Modified());
}

TEST_F(MainWindowTest, SaveWritesTheBytesExactlyAndOnlyWhenChanged) {
  const ProtectedScript script = MakeProtectedScript();
  const std::string path = WriteScript("x.ftp", script.bytes);
  OpenWindow();
  ClickListEntry("x.ftp");
  PlaceCaret(6, 7);
  fDisplay->KeyPress(VK_RETURN);
  Type("DISCONNECT");
  ClickControl(fEditor->SaveBtn);
  EXPECT_EQ(Bytes(path), script.bytes + "DISCONNECT\r\n");
  EXPECT_FALSE(fEditor->Core().Modified());
  EXPECT_FALSE(fEditor->SaveBtn->Enabled());
  EXPECT_EQ(fEditor->fList->FileName(), path);

  // Nothing changed: the menu's Save writes nothing.
  struct stat before {};
  // The same inode and the same modification time, down to nanoseconds, show the menu's Save
  // neither rewrote the file nor replaced it.
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  fEditor->Save1->Click();
  Flush();
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(MainWindowTest, SaveAsPutsUnderscoresInTheNameAndSelectsTheNewScript) {
  const std::string old = WriteScript("x.ftp", CrLf({"GET a b"}));
  OpenWindow();
  ClickListEntry("x.ftp");
  PlaceCaret(0, 0);
  Type("; ");
  DialogWindows(true);
  // The name typed holds a blank, and the saved file is expected as "my_script.ftp" while the old
  // file keeps its bytes.
  fAnswer->Text(fScripts + "/my script.ftp").Keys({VK_RETURN}).Arm();
  ClickControl(fEditor->UxSpeedButton1);
  ASSERT_TRUE(fAnswer->Ran());
  const std::string saved = fScripts + "/my_script.ftp";
  EXPECT_EQ(Bytes(saved), CrLf({"; GET a b"}));
  EXPECT_EQ(Bytes(old), CrLf({"GET a b"}));
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"my_script.ftp", "x.ftp"}));
  EXPECT_EQ(fEditor->fList->FileName(), saved);
  EXPECT_EQ(fEditor->Core().CurrentFile(), saved);
  EXPECT_EQ(PanelText(0), saved);
  EXPECT_FALSE(fEditor->Core().Modified());

  // Saved outside "Scripts": the list selects nothing, the script stays bound to its new file.
  const std::string outside = fHome.Dir().File("elsewhere");
  // The second save goes outside "Scripts": the list keeps its two names, selects nothing, and the
  // script is bound to the underscored file there.
  fs::create_directories(outside);
  PlaceCaret(0, 0);
  Type(";");
  testsupport::ModalAnswer second(*fDisplay);
  second.Text(outside + "/far away.ftp").Keys({VK_RETURN}).Arm();
  fEditor->SaveAs1->Click();
  Flush();
  ASSERT_TRUE(second.Ran());
  EXPECT_EQ(Bytes(outside + "/far_away.ftp"), CrLf({";; GET a b"}));
  EXPECT_EQ(fEditor->fList->FileName(), "");
  EXPECT_EQ(fEditor->Core().CurrentFile(), outside + "/far_away.ftp");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"my_script.ftp", "x.ftp"}));
}

TEST_F(MainWindowTest, NewGivesTheTemplateUnboundAndDeleteAsksByName) {
  const std::string path = WriteScript("x.ftp", CrLf({"GET a b"}));
  OpenWindow();
  ClickListEntry("x.ftp");

  // Delete asks by the file's name. The default Yes removes the file and empties the list, while
  // the workbench keeps the text with no file bound to it.
  const std::string asked = CapturedStderr([&] { ClickControl(fEditor->UxSpeedButton4); });
  EXPECT_NE(asked.find("Confirmation: Delete script: \"x.ftp\"?"), std::string::npos) << asked;
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ListedNames(), std::vector<std::string>{});
  EXPECT_EQ(fEditor->Workbench().Lines(), std::vector<std::string>{"GET a b"});
  EXPECT_EQ(fEditor->Core().CurrentFile(), "");

  // The New button drops down its menu; "&Default" gives the template.
  DialogWindows(true);
  // 'D' picks "&Default" from the menu the New button drops down; the menu is answered as a window
  // because DialogWindows is on.
  fAnswer->Keys({'D'}).Arm();
  ClickControl(fEditor->UxSpeedButton2);
  Flush();
  ASSERT_TRUE(fAnswer->Ran());
  EXPECT_EQ(fEditor->Workbench().Lines(), mainwintest::GoldenLines("new-script.txt"));
  EXPECT_TRUE(fEditor->Core().Modified());
  EXPECT_TRUE(fEditor->SaveBtn->Enabled());
  EXPECT_EQ(PanelText(0), "");
  EXPECT_EQ(PanelText(1), "Changed!");
  EXPECT_EQ(fEditor->Core().CurrentFile(), "");
  // A single red run the length of the whole line means the template's first line is coloured
  // entirely as a comment.
  EXPECT_EQ(Runs(0), "R" + std::to_string(fEditor->Workbench().Line(0).size()));
}

TEST_F(MainWindowTest, AFailedWriteKeepsTheScriptModifiedTheOldBytesAndTheWindowOpen) {
  struct Case {
    const char* name;
    bool needsNonRoot;
    std::function<void(const std::string& path)> breakWrite;
  };
  const std::string moved = fHome.Dir().File("moved away");
  const Case cases[] = {
      {"read-only script", true, [](const std::string& path) { chmod(path.c_str(), 0444); }},
      {"folder removed", false, [&](const std::string&) { fs::rename(fScripts, moved); }},
  };
  for (const Case& c : cases) {
    // The read-only case is skipped when running as root, because root's writes ignore permission
    // bits and the save would succeed.
    if (c.needsNonRoot && geteuid() == 0) {
      continue;
    }
    // Clears the folder a previous case moved away, so that the rename in this case has a free
    // target.
    fs::remove_all(moved);
    const std::string path = WriteScript("x.ftp", CrLf({"GET a b"}));
    OpenWindow();
    ClickListEntry("x.ftp");
    PlaceCaret(0, 7);
    Type(" c");
    c.breakWrite(path);
    const std::string reported = CapturedStderr([&] { ClickControl(fEditor->SaveBtn); });
    EXPECT_NE(reported.find("Error: "), std::string::npos) << c.name << ": " << reported;
    EXPECT_TRUE(fEditor->Core().Modified()) << c.name;
    EXPECT_TRUE(fEditor->SaveBtn->Enabled()) << c.name;
    // Closing asks, the answer Yes fails again: the window stays.
    CapturedStderr([&] { fEditor->Close(); });
    Flush();
    EXPECT_TRUE(fEditor->Visible()) << c.name;
    // In the removed-folder case the script survives only inside the moved folder.
    const std::string kept = fs::exists(path) ? path : moved + "/x.ftp";
    EXPECT_EQ(Bytes(kept), CrLf({"GET a b"})) << c.name;
    // Restores write permission so that the cleanup and the next case can remove and rewrite the
    // file.
    chmod(kept.c_str(), 0644);
    CloseWindow();
    fs::remove_all(fScripts);
  }
}

TEST_F(MainWindowTest, AnUnreadableScriptLeavesTheWorkbenchRepainting) {
  WriteScript("a.ftp", CrLf({"GET a b"}));
  // Larger than a script may be: reading it fails (a sparse file, so it takes no room).
  const std::string huge = WriteScript("b.ftp", "");
  // resize_file extends the file with a hole, one byte over kMaxScriptFileSize, so reading it must
  // fail without the test filling the disk.
  fs::resize_file(huge, static_cast<std::uintmax_t>(kMaxScriptFileSize) + 1);
  OpenWindow();
  ClickListEntry("a.ftp");
  const std::string reported = CapturedStderr([&] { ClickListEntry("b.ftp"); });
  EXPECT_NE(reported.find("Error: "), std::string::npos) << reported;
  EXPECT_EQ(fEditor->Workbench().Lines(), std::vector<std::string>{"GET a b"});
  // Black pixels in the first 15 rows before typing. Typing four wide letters must add more than
  // 20 of them, so the workbench still repaints after the failed load.
  const int before = Count(fEditor->Memo1, 0, 15, 0x000000);
  PlaceCaret(0, 7);
  Type(" WWWW");
  EXPECT_GT(Count(fEditor->Memo1, 0, 15, 0x000000), before + 20) << "typed text is painted";
  EXPECT_TRUE(fEditor->Core().Modified());
}

TEST_F(MainWindowTest, TheSplitterAndThePlacementComeBackFromTheSettings) {
  OpenWindow();
  fEditor->SetBounds(40, 30, 700, 500);
  Flush();
  const POINT from = ScreenPoint(fEditor->Splitter1, 2, 100);
  // Dragging the splitter 50 px to the right from 106 gives a panel width of 156.
  fDisplay->Drag(from, POINT{from.x + 50, from.y});
  Flush();
  EXPECT_EQ(fEditor->Panel1->Width(), 156);
  // Close, and not only the Free in CloseWindow, is what the test calls before checking the stored
  // settings.
  fEditor->Close();
  CloseWindow();
  const std::string ini = plat::WindowsFolder() + "zolbrand.ini";
  struct stat info {};
  ASSERT_EQ(stat(ini.c_str(), &info), 0);
  // Only the owner may read or write the settings file: its permission bits must be 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  TIniFile settings(ini);
  EXPECT_EQ(settings.ReadString("ScriptMainScreen", "Panel1_Width", ""), "156") << Bytes(ini);
  EXPECT_EQ(settings.ReadString("ScriptMainScreen", "FlxFill1_FillObjectStyle", ""), "sfBitmap");

  OpenWindow();
  EXPECT_EQ(fEditor->Panel1->Width(), 156);
  // SetBounds(40, 30, 700, 500) comes back as RECT{40, 30, 740, 530}, because right = left + width
  // and bottom = top + height.
  EXPECT_EQ(fEditor->BoundsRect(), (RECT{40, 30, 740, 530}));
}

TEST_F(MainWindowTest, TheWizardReplacesTheTextOnFinishAndUnbindsItEitherWay) {
  WriteScript("x.ftp", CrLf({"GET a b"}));
  OpenWindow();
  ClickListEntry("x.ftp");
  struct Case {
    const char* name;
    bool finish;
  };
  for (const Case& c : {Case{"Cancel", false}, Case{"Finish", true}}) {
    fEditor->Core().SetModified(false);  // else the wizard first asks to save the unbound text
    const std::vector<std::string> before = fEditor->Workbench().Lines();
    testsupport::ModalAnswer answer(*fDisplay);
    answer
        .Do([&] {
          // The wizard is found through the active window's control. BitBtn1 finishes it and
          // BitBtn2 cancels it.
          auto* wizard = ClassCast<TScriptWizard>(TWinControl::FindControl(plat::GetActiveWindow()));
          ASSERT_NE(wizard, nullptr) << c.name;
          (c.finish ? wizard->BitBtn1 : wizard->BitBtn2)->Click();
        })
        .Arm();
    fEditor->ScriptingWizard1->Click();
    Flush();
    ASSERT_TRUE(answer.Ran()) << c.name;
    const std::vector<std::string> after = fEditor->Workbench().Lines();
    if (c.finish) {
      EXPECT_NE(after, before);
      EXPECT_NE(std::find(after.begin(), after.end(), "connect"), after.end()) << c.name;
      EXPECT_EQ(after.back(), "; Script ends!") << c.name;
    } else {
      EXPECT_EQ(after, before);
    }
    // Whether finished or cancelled, the text ends up bound to no file, marked modified and
    // selected nowhere in the list.
    EXPECT_EQ(fEditor->Core().CurrentFile(), "") << c.name;
    EXPECT_EQ(PanelText(0), "") << c.name;
    EXPECT_TRUE(fEditor->Core().Modified()) << c.name;
    EXPECT_TRUE(fEditor->SaveBtn->Enabled()) << c.name;
    EXPECT_EQ(fEditor->fList->FileName(), "") << c.name;
  }
}

TEST_F(MainWindowTest, AboutPasteAndCloseThroughTheMenusAndButtons) {
  WriteScript("x.ftp", CrLf({"GET a b"}));
  OpenWindow();
  ClickListEntry("x.ftp");

  // About is shown modally and freed.
  const int components = fEditor->ComponentCount();
  bool aboutShown = false;
  fAnswer
      ->Do([&] {
        aboutShown = ClassCast<TFTPabout>(TWinControl::FindControl(plat::GetActiveWindow())) != nullptr;
      })
      .Keys({VK_RETURN})
      .Arm();
  fEditor->About1->Click();
  Flush();
  EXPECT_TRUE(fAnswer->Ran());
  EXPECT_TRUE(aboutShown);
  // An unchanged component count shows the About form was freed after its modal run and not left
  // owned by the window.
  EXPECT_EQ(fEditor->ComponentCount(), components);

  // Paste from the Edit menu marks the script.
  fEditor->Workbench().SelectInLine(0, 0, 3);
  fEditor->Copy1->Click();
  // A selection of length 0 at column 7 places the caret at the line's end, so the paste gives
  // "GET a bGET".
  fEditor->Workbench().SelectInLine(0, 7, 0);
  fEditor->Paste1->Click();
  Flush();
  EXPECT_EQ(fEditor->Workbench().Lines(), std::vector<std::string>{"GET a bGET"});
  EXPECT_TRUE(fEditor->Core().Modified());

  // "Close!" asks about the change (answered No here) and closes.
  DialogWindows(true);
  // Escape answers No to the question about the change. The window then closes, and x keeps its
  // bytes on disk.
  fAnswer->Keys({VK_ESCAPE}).Arm();
  ClickControl(fEditor->GetOut);
  EXPECT_TRUE(fAnswer->Ran());
  EXPECT_FALSE(fEditor->Visible());
  EXPECT_EQ(Bytes(fScripts + "/x.ftp"), CrLf({"GET a b"}));
}

}  // namespace
