// The folder browser with its callback and a procedure added to its window (as a component that places
// its own help button does), and SelectDirectory with its options.
#include <gtest/gtest.h>

#include "framework/stdctrls/Dialogs.h"
#include "platform/dialogs/FolderView.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using dialogtest::DialogTest;

// Control id given to the help button that Subclass creates; the first test looks for it among the
// WM_COMMAND ids the added procedure records, which shows that a click on that button reached the
// dialog's window.
constexpr int kHelpId = 0xFFFF;

// One callback message as the Recorder lambda saw it: path is filled only for BFFM_SELCHANGED,
// from the item list in lParam, and stays empty for every other message.
struct Heard {
  UINT msg;
  std::string path;
};

// Collects what happens inside a modal folder browser: the callback's messages go to fHeard, and
// the added procedure's command ids and WM_NCDESTROY go to fCommands and fSawNcDestroy. The help
// button's font and top are kept too, so each test checks all of it after SHBrowseForFolder or
// SelectDirectory returns.
class FolderBrowserTest : public DialogTest {
 protected:
  // Records the callback's messages; on BFFM_INITIALIZED adds a procedure that records WM_COMMAND and
  // WM_NCDESTROY, places a help button from the first button and selects `start`; a selection named
  // "locked" disables OK.
  plat::BFFCALLBACK Recorder(const std::string& start) {
    // start is captured by value, so the lambda and the c_str() it sends stay valid after the
    // caller's string is gone.
    return [this, start](HWND hwnd, UINT msg, LPARAM lParam, LPARAM data) {
      // Every message must bring back the lParam each test puts in BROWSEINFO (77), so the browser
      // passes it through unchanged.
      EXPECT_EQ(data, 77);
      std::string path;
      if (msg == plat::BFFM_SELCHANGED) {
        plat::SHGetPathFromIDList(reinterpret_cast<plat::LPCITEMIDLIST>(lParam), path);
      }
      // Recorded before acting, so fHeard keeps the browser's order: INITIALIZED first, then each
      // selection, including the one that the BFFM_SETSELECTION below causes.
      fHeard.push_back(Heard{msg, path});
      if (msg == plat::BFFM_INITIALIZED) {
        // The dialog's window is first handed over with BFFM_INITIALIZED, so the procedure and the
        // help button can only be added here.
        Subclass(hwnd);
        // An empty start, as the second test passes, leaves the browser's own first selection: the
        // root's folder.
        if (!start.empty()) {
          plat::SendMessage(hwnd, plat::BFFM_SETSELECTION, 1, reinterpret_cast<LPARAM>(start.c_str()));
        }
      } else if (msg == plat::BFFM_SELCHANGED && plat::dialogs::BaseName(path) == "locked") {
        // Disabling OK here makes Enter on that folder refused; the first test checks OkEnabled()
        // and the caption after that Enter.
        plat::SendMessage(hwnd, plat::BFFM_ENABLEOK, 0, 0);
      }
      return 0;
    };
  }

  void Subclass(HWND hwnd) {
    // The procedure records the low word of wParam of each WM_COMMAND and notes WM_NCDESTROY. It
    // always passes the message on through CallPreviousProc, so the dialog still handles OK and
    // closing.
    plat::AddWindowProc(hwnd, [this](HWND h, plat::Message& m, plat::ProcId self) {
      if (m.msg == WM_COMMAND) {
        fCommands.push_back(LOWORD(m.wParam));
      } else if (m.msg == WM_NCDESTROY) {
        fSawNcDestroy = true;
      }
      plat::CallPreviousProc(h, self, m);
    });
    HWND first = nullptr;
    // The first child of class BUTTON in GetChildWindows order is the model; the first == nullptr
    // test keeps later buttons from replacing it.
    for (HWND child : plat::GetChildWindows(hwnd)) {
      if (plat::GetClassName(child) == "BUTTON" && first == nullptr) {
        first = child;
      }
    }
    // ASSERT in a void function returns from Subclass only, so without a button no help button is
    // made and fHelp stays null.
    ASSERT_NE(first, nullptr);
    RECT r;
    // The model's screen rectangle is turned into dialog client coordinates, which CreateWindowEx
    // takes for a child.
    plat::GetWindowRect(first, r);
    POINT topLeft{r.left, r.top};
    plat::ScreenToClient(hwnd, topLeft);
    // Same size and row as the model, at x 12: a model at client top 300 sized 75x23 gives a help
    // button at 12,300 sized 75x23.
    fHelp = plat::CreateWindowEx(0, "BUTTON", "&Help", WS_CHILD | WS_VISIBLE, 12, topLeft.y, r.right - r.left,
                                 r.bottom - r.top, hwnd, kHelpId);
    // The help button takes the dialog's font; the value is kept so the test can check it was not
    // 0.
    fFont = plat::SendMessage(hwnd, WM_GETFONT, 0, 0);
    plat::SendMessage(fHelp, WM_SETFONT, static_cast<WPARAM>(fFont), 0);
    fButtonTop = topLeft.y;
  }

  // Reads OK on whichever window is active, so it means something only while the browser is
  // active, as in the fAnswer steps.
  bool OkEnabled() const {
    return plat::IsWindowEnabled(plat::GetDlgItem(plat::GetActiveWindow(), plat::IDOK));
  }

  std::vector<Heard> fHeard;
  std::vector<int> fCommands;
  bool fSawNcDestroy = false;
  HWND fHelp = nullptr;
  LRESULT fFont = 0;
  int fButtonTop = 0;
};

TEST_F(FolderBrowserTest, CallbackAndSubclassFollowTheSelectionAndEnableOk) {
  std::string a = Folder("a");
  std::string locked = Folder("a/locked");
  std::string b = Folder("b");
  // The owner form must be disabled while the browser is modal and enabled again once it returns.
  auto* form = new TForm(Application);
  form->Show();
  plat::LPITEMIDLIST root = nullptr;
  // Rooted at the drives location, the tree's first row is "/" and the test's folders come at the
  // end of the rows.
  ASSERT_EQ(plat::SHGetSpecialFolderLocation(nullptr, plat::CSIDL_DRIVES, &root), plat::S_OK);
  std::string displayName;
  plat::BROWSEINFO bi;
  bi.hwndOwner = form->Handle();
  bi.pidlRoot = root;
  // Receives the chosen folder's display name, its last path element: here "b".
  bi.pszDisplayName = &displayName;
  bi.lpszTitle = "Choose the scripts folder";
  bi.ulFlags = plat::BIF_RETURNONLYFSDIRS;
  bi.lpfn = Recorder(a);
  bi.lParam = 77;
  bool formEnabled = true;
  std::vector<std::string> rows;
  std::string pathShown;
  bool okAtStart = false;
  bool okWhenLocked = true;
  bool openAfterLocked = false;
  int helpTop = -1;
  // Script: look at the dialog as it opens, type the locked path and press Enter, which is
  // refused; look again and click help; then type b and press Enter, which is accepted.
  fAnswer
      ->Do([&] {
        formEnabled = plat::IsWindowEnabled(form->Handle());
        rows = ListTexts(plat::kFolderTreeId);
        pathShown = ControlText(plat::kFolderPathId);
        okAtStart = OkEnabled();
        RECT r;
        plat::GetWindowRect(fHelp, r);
        POINT p{r.left, r.top};
        plat::ScreenToClient(plat::GetActiveWindow(), p);
        helpTop = p.y;
      })
      .Text(locked)
      .Keys({VK_RETURN})
      .Do([&] {
        okWhenLocked = OkEnabled();
        openAfterLocked = plat::GetWindowText(plat::GetActiveWindow()) == plat::kBrowseForFolderCaption;
        // BM_CLICK makes the help button send WM_COMMAND with kHelpId to the dialog, where the
        // added procedure records it.
        plat::SendMessage(fHelp, plat::BM_CLICK, 0, 0);
      })
      .Text(b)
      .Keys({VK_RETURN})
      .Arm();
  // Returns only after the script accepts b; the item list it returns is the caller's to free with
  // ILFree.
  plat::LPITEMIDLIST chosen = plat::SHBrowseForFolder(bi);
  plat::ILFree(root);
  ASSERT_NE(chosen, nullptr);
  std::string path;
  EXPECT_TRUE(plat::SHGetPathFromIDList(chosen, path));
  plat::ILFree(chosen);
  EXPECT_EQ(path, b);
  EXPECT_EQ(displayName, "b");
  EXPECT_EQ(bi.iImage, plat::kFolderImage);

  // Four messages: INITIALIZED, then the selections a (from BFFM_SETSELECTION), locked and b, so
  // fHeard[i] is compared with expected[i - 1].
  ASSERT_EQ(fHeard.size(), 4u);
  EXPECT_EQ(fHeard[0].msg, plat::BFFM_INITIALIZED);
  const std::string expected[] = {a, locked, b};
  for (std::size_t i = 1; i < fHeard.size(); ++i) {
    EXPECT_EQ(fHeard[i].msg, plat::BFFM_SELCHANGED);
    EXPECT_EQ(fHeard[i].path, expected[i - 1]);
  }
  EXPECT_FALSE(formEnabled);
  EXPECT_TRUE(plat::IsWindowEnabled(form->Handle()));
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows.front(), "/");
  // At the start a is selected and opened, so its child locked is the last row and a is the one
  // before.
  EXPECT_EQ(std::vector<std::string>(rows.end() - 2, rows.end()), (std::vector<std::string>{"a", "locked"}));
  EXPECT_EQ(pathShown, a);
  EXPECT_TRUE(okAtStart);
  EXPECT_FALSE(okWhenLocked);
  EXPECT_TRUE(openAfterLocked);
  EXPECT_NE(fFont, 0);
  EXPECT_EQ(helpTop, fButtonTop);
  EXPECT_NE(std::find(fCommands.begin(), fCommands.end(), kHelpId), fCommands.end());
  EXPECT_NE(std::find(fCommands.begin(), fCommands.end(), plat::IDOK), fCommands.end());
  // WM_NCDESTROY reached the added procedure, so it stayed chained until the window was gone.
  EXPECT_TRUE(fSawNcDestroy);
}

TEST_F(FolderBrowserTest, ListKeysSelectAndOpenFoldersUnderAGivenRoot) {
  Folder("one");
  Folder("one/two");
  Folder("three");
  // Rooted at the test folder itself, the tree's first row is that folder's base name.
  plat::LPITEMIDLIST root = plat::ILCreateFromPath(fDir.Path());
  ASSERT_NE(root, nullptr);
  plat::BROWSEINFO bi;
  bi.pidlRoot = root;
  bi.lpfn = Recorder("");
  bi.lParam = 77;
  std::vector<std::string> opened;
  // Shift+Tab reaches the tree, Down selects one and Enter opens it to show two; Tab and Enter
  // then accept one.
  fAnswer->Chord({VK_SHIFT}, VK_TAB)
      .Keys({VK_DOWN, VK_RETURN})
      .Do([&] { opened = ListTexts(plat::kFolderTreeId); })
      .Keys({VK_TAB, VK_RETURN})
      .Arm();
  plat::LPITEMIDLIST chosen = plat::SHBrowseForFolder(bi);
  plat::ILFree(root);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->path, fDir.File("one"));
  plat::ILFree(chosen);
  std::string top = plat::dialogs::BaseName(fDir.Path());
  EXPECT_EQ(opened, (std::vector<std::string>{top, "one", "two"}));
  // Three messages: INITIALIZED, the root selected at the start, then one.
  ASSERT_EQ(fHeard.size(), 3u);
  EXPECT_EQ(fHeard[1].path, fDir.Path());  // the root's folder, selected at the start
  EXPECT_EQ(fHeard[2].path, fDir.File("one"));
}

TEST_F(FolderBrowserTest, DesktopShowsHomeAboveTheRootAndTheNetworkHasNoRoot) {
  // A temporary home with a Desktop folder makes the default tree's rows predictable.
  testsupport::TempHome home;
  mkdir((home.Path() + "/Desktop").c_str(), 0755);
  // A default BROWSEINFO has no root and no callback, so the rows are the browser's default tree.
  plat::BROWSEINFO bi;
  std::vector<std::string> rows;
  fAnswer->Do([&] { rows = ListTexts(plat::kFolderTreeId); }).Keys({VK_ESCAPE}).Arm();
  EXPECT_EQ(plat::SHBrowseForFolder(bi), nullptr);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows.front(), plat::dialogs::BaseName(home.Path()));
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Desktop"), rows.end());
  EXPECT_EQ(rows.back(), "/");

  // Set to a non-null value first, so the check below proves that the failing call wrote nullptr.
  plat::LPITEMIDLIST network = reinterpret_cast<plat::LPITEMIDLIST>(1);
  EXPECT_EQ(plat::SHGetSpecialFolderLocation(nullptr, plat::CSIDL_NETWORK, &network), plat::E_FAIL);
  EXPECT_EQ(network, nullptr);
}

TEST_F(FolderBrowserTest, SelectDirectoryStartsAtTheFolderAndCreatesWhenAllowed) {
  std::string a = Folder("a");
  struct Case {
    const char* name;
    std::string start;
    TSelectDirOpts options;
    std::string typed;              // empty: Enter on what is shown
    std::vector<UINT> messageKeys;  // for a message the dialog shows; none: no message expected
    bool accepted;
    std::string result;
    bool created;
  };
  // Neither new nor new/sub exists beforehand, so this folder can only exist afterwards if it was
  // created.
  const std::string fresh = fDir.File("new/sub");
  const Case cases[] = {
      {"existing start", a, {}, "", {}, true, a, false},
      {"missing start goes to the root", fDir.File("gone"), {}, "", {}, true, "/", false},
      {"refused without create", a, {}, fresh, {VK_RETURN}, false, "", false},
      {"prompt answered yes",
       a,
       {sdAllowCreate, sdPerformCreate, sdPrompt},
       fresh,
       {VK_RETURN},
       true,
       fresh,
       true},
      {"prompt answered no",
       a,
       {sdAllowCreate, sdPrompt},
       fDir.File("other"),
       {VK_TAB, VK_RETURN},
       false,
       "",
       false},
      {"allowed without creating",
       a,
       {sdAllowCreate},
       fDir.File("later"),
       {},
       true,
       fDir.File("later"),
       false},
  };
  for (const Case& c : cases) {
    std::string dir = c.start;
    std::string shown;
    // A second scripted answer for the message box. It is armed from inside the browser's script
    // only when keys are given, so Ran() tells whether a message appeared.
    testsupport::ModalAnswer message(*fDisplay);
    message.Keys(c.messageKeys);
    fAnswer->Do([&] { shown = ControlText(plat::kFolderPathId); });
    if (!c.typed.empty()) {
      fAnswer->Text(c.typed);
    }
    if (!c.messageKeys.empty()) {
      fAnswer->Do([&] { message.Arm(); });
    }
    // After Enter, a browser that is still open (Enter was refused) gets WM_CLOSE, so
    // SelectDirectory returns false instead of waiting.
    fAnswer->Keys({VK_RETURN}).Do([] {
      if (plat::GetWindowText(plat::GetActiveWindow()) == "Browse for Folder") {
        plat::PostMessage(plat::GetActiveWindow(), WM_CLOSE, 0, 0);
      }
    });
    fAnswer->Arm();
    // dir goes in as the start folder and comes out as the choice, but only when the dialog is
    // accepted.
    EXPECT_EQ(SelectDirectory(dir, c.options, 0), c.accepted) << c.name;
    EXPECT_EQ(fAnswer->ActiveCaption(), "Browse for Folder") << c.name;
    // The path field shows the start only when that folder exists; a missing start is shown as
    // "/".
    EXPECT_EQ(shown, c.start == a ? a : "/") << c.name;
    EXPECT_EQ(message.Ran(), !c.messageKeys.empty()) << c.name;
    EXPECT_EQ(dir, c.accepted ? c.result : c.start) << c.name;
    // The typed folder exists afterwards only in the case with sdPerformCreate and a yes answer.
    EXPECT_EQ(plat::dialogs::IsFolder(c.typed), c.created) << c.name;
  }
}

}  // namespace
