// The wizard without its window: the command forms' lines, the field events and the generated script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/Keywords.h"
#include "editor/core/WizardForms.h"

namespace {

// Each case gives a 1-based form number, the fields it is submitted with and the line
// SubmitCommand should add after the description comment. An empty line means nothing is added.
// The cases cover paths with their quotes stripped and then added again, a target name taken from
// the last part of the source after '/' or '\\', forms that need both fields, seconds truncated
// (2.9 gives "2", while 0.9 and 0 give nothing), and the form numbers 0 and 37, which add nothing.
TEST(WizardFormsTest, SubmitAddsTheDescriptionAndTheLineOrNothing) {
  struct Case {
    int form;
    // Brace-initialised in declaration order: two text fields, then a seconds value (form 25 reads
    // it), then a server type (form 31 reads it).
    WizardFields fields;
    std::string line;  // empty: nothing added
  };
  const std::vector<Case> cases = {
      {1, {}, ""},
      {1, {"/pub", "", 0, ""}, "Remote-CD \"/pub\""},
      {2, {"/data in", "", 0, ""}, "Local-CD \"/data in\""},
      {2, {"\"/data in\"", "", 0, ""}, "Local-CD \"/data in\""},
      {3, {}, "ASCII"},
      {8, {}, "FORCEUPPEROFF"},
      {9, {"/in/up load.txt", "", 0, ""}, "send \"/in/up load.txt\" \"up load.txt\""},
      {9, {" \"/in/a.txt\" ", "", 0, ""}, "send \"/in/a.txt\" \"a.txt\""},
      {9, {"/in/a.txt", "b.txt", 0, ""}, "send \"/in/a.txt\" \"b.txt\""},
      {10, {"/pub/x.bin", "", 0, ""}, "get \"/pub/x.bin\" \"x.bin\""},
      {10, {"pub\\dir\\x.bin", "", 0, ""}, "get \"pub\\dir\\x.bin\" \"x.bin\""},
      {10, {"/pub/x.bin", "\"/tmp/y\"", 0, ""}, "get \"/pub/x.bin\" \"/tmp/y\""},
      {13, {"a", "", 0, ""}, ""},
      {13, {"", "b", 0, ""}, ""},
      {13, {"a", "b", 0, ""}, "Remote-Rename \"a\" \"b\""},
      {14, {"\"/l/a\"", "b", 0, ""}, "Local-Rename \"/l/a\" \"b\""},
      {18, {"/l/*.txt", "\"/r\"", 0, ""}, "SendIfNewer \"/l/*.txt\" \"/r\""},
      {25, {"", "", 2.9, ""}, "WaitSeconds \"2\""},
      {25, {"", "", 0.9, ""}, ""},
      {25, {"", "", 0, ""}, ""},
      {29, {"Jump1", "", 0, ""}, ":Jump1"},
      {30, {"Jump1", "", 0, ""}, " Goto \"Jump1\""},
      {31, {"", "", 0, "UNIX"}, " ServerType=\"UNIX\""},
      {32, {}, "ALLPARAMS \"%%ALLPAR%%\" \"%%NAMEPAR%%\""},
      {33, {"", "/r/x", 0, ""}, ""},
      {34, {"", "", 0, ""}, ""},
      {35, {"/l/local.txt", "/r/remote.txt", 0, ""}, "Append-Send \"/l/local.txt\" \"/r/remote.txt\""},
      {35, {"", "/r/remote.txt", 0, ""}, ""},
      {36, {"", "x", 0, ""}, ""},
      {0, {"a", "b", 0, ""}, ""},
      {37, {"a", "b", 0, ""}, ""},
  };
  for (const Case& c : cases) {
    // The result holds either no lines or exactly the description comment followed by the command
    // line.
    const std::vector<std::string> added = SubmitCommand(c.form, c.fields);
    if (c.line.empty()) {
      EXPECT_TRUE(added.empty()) << "form " << c.form;
      continue;
    }
    // ASSERT rather than EXPECT, so the indexing below never reads past a shorter result.
    ASSERT_EQ(added.size(), 2u) << "form " << c.form;
    // The table is zero-based and form numbers start at 1, so form 9 reads its description from
    // kWizardForms[8].
    EXPECT_EQ(added[0], "; " + std::string(kWizardForms[static_cast<std::size_t>(c.form - 1)].description));
    EXPECT_EQ(added[1], c.line) << "form " << c.form;
  }
}

// Only forms 1, 2 and 9 through 17 clear their fields when chosen; every other form up to
// kWizardFormCount keeps them.
TEST(WizardFormsTest, FormsClearAndFocusAsListed) {
  for (int form = 1; form <= kWizardFormCount; ++form) {
    const WizardCommandForm& f = kWizardForms[static_cast<std::size_t>(form - 1)];
    EXPECT_EQ(f.clearedWhenChosen, form == 1 || form == 2 || (form >= 9 && form <= 17)) << form;
  }
  // These indexes are zero-based: [34] is form 35, [30] is form 31, [24] is form 25, [31] is form
  // 32 and [3] is form 4.
  EXPECT_EQ(kWizardForms[34].focus, FormFocus::B);
  EXPECT_EQ(kWizardForms[30].focus, FormFocus::ServerType);
  EXPECT_EQ(kWizardForms[24].focus, FormFocus::Seconds);
  EXPECT_EQ(kWizardForms[31].focus, FormFocus::None);
  EXPECT_EQ(kWizardForms[3].focus, FormFocus::Submit);
}

// Edit11 strips blanks and quotes and keeps the last path part. FilenameEdit2 cuts at '/' or '\\'.
// Edit16 gives the cleaned path only when its second argument is empty and otherwise returns that
// argument. In the cases shown, the password is unmasked only for "anonymous" in any letter case.
TEST(WizardFormsTest, FieldEvents) {
  EXPECT_EQ(Edit11EnterText(" \"/home/u/up load.txt\" "), "up load.txt");
  EXPECT_EQ(FilenameEdit2EnterText("/pub/dir/x.bin"), "x.bin");
  EXPECT_EQ(FilenameEdit2EnterText("pub\\x.bin"), "x.bin");
  EXPECT_EQ(Edit16EnterText(" \"/l/a b\" ", ""), "/l/a b");
  EXPECT_EQ(Edit16EnterText("/l/a", "kept"), "kept");
  EXPECT_FALSE(HostPasswordMasked("AnonYmous"));
  EXPECT_TRUE(HostPasswordMasked("anonymous1"));
  EXPECT_TRUE(HostPasswordMasked(""));
}

// A baseline set of answers. Each test changes only the fields it is about.
WizardAnswers Answers() {
  WizardAnswers a;
  a.description = {"Nightly fetch", ""};
  a.dialEntry = "Office";
  a.dialUser = "du";
  a.dialPassword = "dp";
  a.host = "127.0.0.1";
  a.port = "2121";
  a.login = "user";
  a.password = "pw";
  a.timeout = "60";
  a.commands = {"; Change to BINARY transfer", "BINARY"};
  return a;
}

// In the expected script, Timeout is the only setting written without quotes. The proxy block
// appears because viaProxy is set. A blank line separates disconnect from the hang-up comment.
TEST(WizardGeneratorTest, FullScript) {
  WizardAnswers a = Answers();
  a.viaProxy = true;
  a.proxy = "proxy";
  a.proxyPort = "8021";
  const std::vector<std::string> expected = {
      "; Nightly fetch",
      "; ",
      "; ------",
      "; Dial up to ISP:",
      "DialEntry=\"Office\"",
      "DialLoginUser=\"du\"",
      "DialLoginPassword=\"dp\"",
      "; ------",
      "Host=\"127.0.0.1\"",
      "Port=\"2121\"",
      "User=\"user\"",
      "Password=\"pw\"",
      "Timeout=60",
      "; ------",
      "Proxy=\"proxy\"",
      "ProxyPort=\"8021\"",
      "; ------",
      "; ******* ...Dial up if not already connected to the Internet...",
      "Dial",
      "; ------",
      "; *******  Connect to FTP host...",
      "connect",
      "; ------",
      "; *******  Command sequence...",
      "; Change to BINARY transfer",
      "BINARY",
      "; ------",
      "; *******  Afterwards, disconnect from host!",
      "disconnect",
      "",
      "; *******  At last, Hangup Internet connection!",
      "Hangup",
      "; ------",
      "; ------",
      "; Script ends!",
  };
  // The whole vector is compared, so the order, the separators and the blank line all count.
  EXPECT_EQ(GenerateScript(a), expected);
}

TEST(WizardGeneratorTest, NoDialUpAndNoCommands) {
  WizardAnswers a = Answers();
  a.doNotDial = true;
  a.commands.clear();
  const std::vector<std::string> script = GenerateScript(a);
  for (const std::string& line : script) {
    // find("Dial") also matches DialEntry, DialLoginUser and DialLoginPassword, so doNotDial must
    // drop the whole dial block as well as the Dial command.
    EXPECT_EQ(line.find("Dial"), std::string::npos) << line;
    EXPECT_NE(line, "Hangup");
  }
  EXPECT_EQ(script.front(), "; Nightly fetch");
  EXPECT_EQ(script.back(), "; Script ends!");
  EXPECT_NE(std::find(script.begin(), script.end(), "connect"), script.end());
  EXPECT_NE(std::find(script.begin(), script.end(), "disconnect"), script.end());
  // With a known entry the generated script passes the check.
  CheckResult result;
  // The lookup answers 0 only for "Office", the entry that Answers sets, and -1 for any other
  // name.
  CheckScriptLines(
      GenerateScript(Answers()), [](const std::string& n) { return n == "Office" ? 0 : -1; }, result);
  // ErrorLine is printed on failure to name the line the check rejected.
  EXPECT_FALSE(result.CheckFailed) << result.ErrorLine;
}

}  // namespace
