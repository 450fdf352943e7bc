// The runner takes every line the editor writes for the user as the command it names: none is a line
// the runner passes over without a word.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "framework/rtl/SysUtils.h"
#include "platform/sys/Process.h"
#include "script/Keywords.h"
#include "tests/editor/EditorWrittenLines.h"
#include "tests/support/FtpServers.h"
#include "tests/support/TempDir.h"

namespace {

// Lines the walk handles before the keyword table: labels, the end of an IF block, ALLPARAMS (whose rest
// is a command of its own) and #INCLUDE, which loading expands.
bool HandledBeforeTheTable(const std::string& line) {
  const std::string upper = UpperCase(line);
  return line.starts_with(":") || upper == "ENDIF" || upper.starts_with("ALLPARAMS ") ||
         upper.starts_with("#INCLUDE ");
}

TEST(EditorLinesTest, TheRunnerKnowsEveryLineTheEditorWrites) {
  for (const editortest::WrittenLine& written : editortest::EditorWrittenLines()) {
    const std::string line = Trim(written.line);
    std::size_t keywordLength = 0;
    EXPECT_TRUE(HandledBeforeTheTable(line) || RecognizeCommand(line, keywordLength) != kCmdNone)
        << written.source << ": " << written.line;
  }
}

}  // namespace

namespace {

// The wizard's command lines with names that exist where the commands look for them, the server-type
// lines of the popup and the insert list, in one script against the scriptable server: the runner echoes
// each command it carries out into the history, so every line must be there. The jump and its label go
// last (a jump back would never end), the run's own folder is the local folder.
TEST(EditorLinesTest, TheRunnerCarriesOutTheWizardsAndTheServerTypeLinesAgainstAServer) {
  testsupport::FtpTestServer server;
  ASSERT_TRUE(server.Started()) << server.Error();
  testsupport::TempDir local;
  local.Write("a.txt", "alpha\n");
  local.Write("keep.txt", "keep\n");
  local.Write("gone.txt", "gone\n");
  std::ofstream(server.Root() + "/a.txt") << "remote alpha\n";

  std::vector<std::string> commands;
  std::vector<std::string> last;
  for (int form = 1; form <= kWizardFormCount; ++form) {
    const std::string_view pattern = kWizardForms[static_cast<std::size_t>(form - 1)].pattern;
    WizardFields fields;
    fields.a = "a.txt";
    fields.b = "b.txt";
    fields.seconds = 1;
    fields.s = "UNIX";
    if (pattern.starts_with("WaitForFile")) {
      fields.a = "keep.txt";
    } else if (pattern.starts_with("Local-Delete")) {
      fields.a = "gone.txt";
    } else if (pattern.starts_with("Local-Exec")) {
      fields.a = "/bin/true";
    } else if (pattern.starts_with("Local-CD")) {
      fields.a = local.Path();
    } else if (pattern.find("Tree") != std::string_view::npos) {
      fields.b = "tree";
    }
    const std::vector<std::string> lines = SubmitCommand(form, fields);
    std::vector<std::string>& to = pattern.starts_with(":") || pattern.starts_with(" Goto") ? last : commands;
    to.insert(to.end(), lines.begin(), lines.end());
  }
  for (std::string_view name : kServerNames) {
    commands.push_back("ServerType=\"" + std::string(name) + "\"");
  }
  for (std::string_view name : kServerTypeItems) {
    commands.push_back("SERVERTYPE=" + std::string(name));
  }
  std::sort(last.begin(), last.end(), [](const std::string& a, const std::string& b) {
    return a.find("Goto") != std::string::npos && b.find("Goto") == std::string::npos;
  });
  std::string script = "HOST=127.0.0.1\r\nPORT=" + std::to_string(server.Port()) +
                       "\r\nUSER=user\r\nPASSWORD=secret\r\nCONNECT\r\n";
  for (const std::string& line : commands) {
    script += line + "\r\n";
  }
  script += "DISCONNECT\r\n";
  for (const std::string& line : last) {
    script += line + "\r\n";
  }
  const std::string path = local.Write("lines.ftp", script);

  testsupport::ScopedEnv headless("VANTOREL_DISPLAY", "headless");
  auto waker = std::make_shared<plat::Waker>();
  auto child =
      plat::ChildProcess::Start({testsupport::BinaryDir() + "/bin/ostwick", path}, local.Path(), waker);
  ASSERT_NE(child, nullptr);
  for (int i = 0; i < 1200 && !child->Finished(); ++i) {
    pollfd p{waker->Fd(), POLLIN, 0};
    poll(&p, 1, 100);
    waker->Clear();
  }
  ASSERT_TRUE(child->Finished());
  const std::string history = testsupport::ReadFile(local.File("lines.History.txt"));
  EXPECT_NE(history.find("End script lines.ftp"), std::string::npos) << history;
  for (const std::string& line : commands) {
    const std::string trimmed = Trim(line);
    if (trimmed.starts_with(";") || UpperCase(trimmed).starts_with("ALLPARAMS ")) {
      continue;
    }
    bool echoed = false;
    for (std::size_t at = history.find("\n " + trimmed); at != std::string::npos && !echoed;
         at = history.find("\n " + trimmed, at + 1)) {
      const std::size_t after = at + 2 + trimmed.size();
      echoed = after < history.size() && (history[after] == '\r' || history[after] == '\n');
    }
    EXPECT_TRUE(echoed) << trimmed << "\n" << history;
  }
}

}  // namespace
