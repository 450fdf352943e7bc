// The interpreter's parts: argument parsing, the keyword table, day numbers, conditions, settings,
// character variables, protected passwords, Cancel and the timers of the run cycle.
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/rtl/SysUtils.h"
#include "runner/Conditions.h"
#include "runner/DayNumbers.h"
#include "runner/LineRewriter.h"
#include "runner/TextMacros.h"
#include "runner/VariableStore.h"
#include "script/Keywords.h"
#include "script/ProtectedFields.h"
#include "script/ScriptArguments.h"
#include "script/StdUnit.h"
#include "tests/runner/RunnerHarness.h"
#include "tests/support/TempDir.h"

namespace {

using namespace runnertest;

// GetOneArgument and UnquoteValue both trim blanks and drop a pair of surrounding double quotes,
// and both turn single quotes into double quotes. They differ only on an unbalanced quote: "\"abc"
// stays whole for GetOneArgument but loses its quote in UnquoteValue, and a lone quote becomes
// empty in both.
TEST(ArgumentsTest, OneTwoAndUnquoted) {
  struct One {
    std::string in, one, unquoted;
  };
  // The last case, "\"'x'\"", shows the order: the outer double quotes go first, then the inner
  // single quotes turn into double quotes, giving "\"x\"".
  for (const One& c : std::vector<One>{{"  \"a b\"  ", "a b", "a b"},
                                       {"\"", "", ""},
                                       {"\"abc", "\"abc", "abc"},
                                       {"abc\"", "abc\"", "abc"},
                                       {"it's", "it\"s", "it\"s"},
                                       {"\"'x'\"", "\"x\"", "\"x\""},
                                       {"", "", ""}}) {
    EXPECT_EQ(GetOneArgument(c.in), c.one) << c.in;
    EXPECT_EQ(UnquoteValue(c.in), c.unquoted) << c.in;
  }
  // GetTwoArguments splits off at most two words and drops any third, as "a b c" shows. A quoted
  // word may hold blanks, and an unclosed quote takes the rest of the line as the first word with
  // an empty second.
  struct Two {
    std::string in, first, second;
  };
  for (const Two& c :
       std::vector<Two>{{"\"remote file.txt\" \"local file.txt\"", "remote file.txt", "local file.txt"},
                        {"  a.txt   b.txt  ", "a.txt", "b.txt"},
                        {"only", "only", ""},
                        {"", "", ""},
                        {"\"unclosed value", "unclosed value", ""},
                        {"it's \"a 'b'\"", "it\"s", "a \"b\""},
                        {"a b c", "a", "b"}}) {
    // The outputs start non-empty so that the empty and one-word cases prove the call overwrites
    // both of them rather than leaving the old text.
    std::string first = "x";
    std::string second = "y";
    GetTwoArguments(c.in, first, second);
    EXPECT_EQ(first, c.first) << c.in;
    EXPECT_EQ(second, c.second) << c.in;
  }
}

// Matching ignores case and compares each keyword as a prefix of the line. Some keywords carry a
// blank or "=", so "GETT a" and a bare "GET" match nothing, while others carry none, so "DIALx"
// and "LOCAL-CDfolder" still match. Lines beginning with ";" or ":" and a bare ENDIF yield
// kCmdNone.
TEST(KeywordsTest, FirstPrefixInTableOrderWins) {
  struct Case {
    std::string line;
    int code;
  };
  for (const Case& c : std::vector<Case>{
           {"GET a b", kCmdGet},
           {"get a b", kCmdGet},
           {"GETIFNEWER a b", kCmdGetIfNewer},
           {"GETIFNEW a b", kCmdGetIfNew},
           {"GETT a", kCmdNone},
           {"GET", kCmdNone},
           {"PROXYPASSWORD=x", kCmdProxyPassword},
           {"PASSWORD=x", kCmdPassword},
           {"PROXYPORT=1", kCmdProxyPort},
           {"PORT=1", kCmdPort},
           {"DIALENTRY=x", kCmdDialEntry},
           {"DIALLOGINPASSWORD=x", kCmdDialLoginPassword},
           {"DIALx", kCmdDial},
           {"LOCAL-CDfolder", kCmdLocalCd},
           {"LOCAL-COPY a b", kCmdLocalCopy},
           {"LOCAL-EXEC x", kCmdLocalExec},
           {"DISCONNECT", kCmdDisconnect},
           {"CONNECTx", kCmdConnect},
           {"ENDIF", kCmdNone},
           {";GET a", kCmdNone},
           {":GET", kCmdNone},
           {"IF success", kCmdIf},
           {"REMOTE-EXISTS(x)", kCmdRemoteExists},
           {"FORCEUPPEROFF", kCmdForceUpperOff},
           {"SENDEMAIL", kCmdSendEmail},
           {"ADDCCRECIPIENT x", kCmdAddCcRecipient},
       }) {
    // The keyword length is an output the walk uses to cut off the argument, and only the code is
    // checked here.
    std::size_t length = 0;
    EXPECT_EQ(RecognizeCommand(c.line, length), c.code) << c.line;
  }
  // "LOCAL-EXEC " comes before "LOCAL-EXECANDWAIT ", so the longer command is reached only as the shorter
  // prefix fails: with its blank, "LOCAL-EXECANDWAIT x" does not begin with "LOCAL-EXEC ".
  std::size_t length = 0;
  EXPECT_EQ(RecognizeCommand("LOCAL-EXECANDWAIT x", length), kCmdLocalExecAndWait);
  // These checks pin the table's size and its two ends, so adding, removing or reordering a
  // keyword must update them.
  EXPECT_EQ(ScriptKeywords().size(), 76u);
  EXPECT_EQ(ScriptKeywords().front().text, "HOST=");
  EXPECT_EQ(ScriptKeywords().back().code, kCmdForceUpperOff);
}

TEST(DayNumbersTest, RoundTripsAndKnownValues) {
  // The numbers are consistent with each other: 2024-01-01 is 738901, and 31 days of January plus
  // 29 of February plus 14 more give 738901 + 74 = 738975 for March 15.
  EXPECT_EQ(DateToJulian(EncodeDate(2024, 3, 15)), 738975);
  EXPECT_EQ(JulianToDate(738975), EncodeDate(2024, 3, 15));
  EXPECT_EQ(DateToJulian(EncodeDate(2023, 1, 1)), 738536);
  EXPECT_EQ(DateToJulian(EncodeDate(2023, 12, 31)), 738900);
  EXPECT_EQ(JulianToDate(738901), EncodeDate(2024, 1, 1));
  // Every day of a few years maps to consecutive numbers and back.
  TDateTime day = EncodeDate(1999, 1, 1);
  std::int32_t previous = DateToJulian(day) - 1;
  // The loop covers 1864 days from 1999-01-01, about five years, which reaches into February 2004
  // and passes the leap day of 2000. ASSERT stops at the first break so one bad day does not flood
  // the output.
  for (int i = 0; i < 4 * 366 + 400; ++i, day += 1) {
    const std::int32_t n = DateToJulian(day);
    ASSERT_EQ(n, previous + 1) << DateToStr(day);
    ASSERT_EQ(JulianToDate(n), day) << n;
    previous = n;
  }
  // A negative day number has no date and must raise EConvertError rather than return some value.
  EXPECT_THROW(JulianToDate(-5), EConvertError);

  // The week number is clamped into 1 to 52: a computed week 0 or week 53 comes out as 1, as the
  // two commented cases show.
  struct Week {
    TDateTime today;
    std::int32_t week;
  };
  for (const Week& c : std::vector<Week>{{EncodeDate(2024, 6, 5), 23},
                                         {EncodeDate(2024, 1, 1), 1},
                                         {EncodeDate(2023, 1, 1), 1},  // a Sunday: week 0 becomes 1
                                         {EncodeDate(2021, 1, 4), 1},
                                         {EncodeDate(2020, 12, 31), 1}}) {  // week 53 becomes 1
    EXPECT_EQ(CurrentWeekNumber(c.today), c.week) << DateToStr(c.today);
  }
}

// Counts, starts and positions are in characters, not bytes, and positions are 1-based.
TEST(TextFunctionsTest, CountCharactersOfUtf8Text) {
  // "ä" is C3 A4, "€" E2 82 AC, "😀" F0 9F 98 80; a lone 0xFF, a lone continuation byte 0x80, a cut
  // sequence (C3 at the end) and an overlong form (C0 AF) count one character per byte.
  struct Case {
    std::string line, expanded;
  };
  // For SUBSTR, a start of 0 acts like 1 and a length past the end stops at the end. A start past
  // the end yields nothing while the text after the call is kept, which is why the last SUBSTR
  // case gives "x".
  for (const Case& c : std::vector<Case>{
           {"LENGTH(abc)", "3"},
           {"LENGTH(\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80)", "3"},
           {"LENGTH(a\xFF\x80"
            "b)",
            "4"},
           {"LENGTH(a\xC3)", "2"},
           {"LENGTH(\xC0\xAF)", "2"},
           {"LENGTH(\xED\xA0\x80)", "3"},  // an encoded surrogate is no character
           {"SUBSTR(abcdef,2,3)", "bcd"},
           {"SUBSTR(\xC3\xA4\xC3\xB6\xC3\xBCx,2,2)", "\xC3\xB6\xC3\xBC"},
           {"SUBSTR(\xE2\x82\xAC"
            "abc,1,1)",
            "\xE2\x82\xAC"},
           {"SUBSTR(\xC3\xA4\xFFz,2,5)", "\xFFz"},
           {"SUBSTR(\xC3\xA4"
            "b,0,1)",
            "\xC3\xA4"},
           {"SUBSTR(\xC3\xA4"
            "b,9,1)x",
            "x"},
           {"POSITION(cd,abcdef)", "3"},
           {"POSITION(\xC3\xBC,\xC3\xA4\xC3\xB6\xC3\xBC)", "3"},
           {"POSITION(\xFF,\xC3\xA4\xFF)", "2"},
           {"POSITION(\xA4,\xC3\xA4)", "0"},  // the inside of a character is never a match
           {"POSITION(z,abc)", "0"},
       }) {
    // SUBSTR is expanded first, then POSITION, then LENGTH, so a LENGTH around a SUBSTR would
    // measure the already cut text.
    EXPECT_EQ(ExpandLengthFunctions(ExpandPositionFunctions(ExpandSubstrFunctions(c.line))), c.expanded)
        << c.line;
  }
}

// Each test gets a fresh temporary folder and a runner whose script is script.ftp and whose
// program folder is that same folder.
class WindowTest : public testing::Test {
 protected:
  // FormCreate runs before every test, so each one starts from a window that has made its run,
  // variables and FTP client.
  void SetUp() override { runner.window->FormCreate(nullptr); }
  TScriptVantorel& Window() { return *runner.window; }
  ScriptRun& Run() { return runner.window->Run(); }

  testsupport::TempDir dir;
  // The runner's initializer reads dir, which works only because dir is declared, and so
  // constructed, before runner.
  RunnerUnderTest runner{{dir.File("script.ftp")}, dir.Path() + "/"};
};

// Numbers compare as numbers, so "10 > 9" holds although the text "10" sorts before "9". Text
// compares case-sensitively, a trailing "then" is ignored, and an empty condition holds. A bare
// word is false, a quoted "5" equals the number 5, and a bare number or any mix of types throws.
TEST_F(WindowTest, ConditionsCompareByTypeAndOperator) {
  struct Case {
    std::string condition;
    bool success;
    bool holds;
  };
  for (const Case& c : std::vector<Case>{
           {"5 > 3", true, true},
           {"abc < abd", true, true},
           {"10 > 9", true, true},
           {"abc = abc then", true, true},
           {"Abc = abc", true, false},
           {"3 >= 3", true, true},
           {"3 <= 2", true, false},
           {"a != b", true, true},
           {"success", true, true},
           {"success", false, false},
           {"success then", false, false},
           {"success = True", true, true},
           {"success = False", false, true},
           {"success = false", false, true},
           {"success != True", true, false},
           {"success != True", false, true},
           {"", true, true},
           {"abc", true, false},
           {"\"\"", true, true},
           {"\"5\" = 5", true, true},
           // Truth values order False before True.
           {"success < True", false, true},
           {"success < True", true, false},
           {"success > False", true, true},
           {"success > False", false, false},
           {"success <= False", false, true},
           {"success >= True", false, false},
           {"False < success", true, true},
       }) {
    // The success flag is set before each case because the success operand reads it from the run
    // state.
    Run().State().success = c.success;
    EXPECT_EQ(Run().IfConditions().EvaluateCondition(c.condition), c.holds)
        << c.condition << " success " << c.success;
  }
  for (const char* bad : {"5 = abc", "success < abc", "success = abc", "success > 1", "5"}) {
    EXPECT_THROW(Run().IfConditions().EvaluateCondition(bad), Exception) << bad;
  }
  // The try block checks only the message; a missing throw is already reported by the EXPECT_THROW
  // above.
  try {
    Run().IfConditions().EvaluateCondition("5 = abc");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error in \"IF\" expression evaluation: Value types mismatch...");
  }
}

// A relative name is looked up in currentLocalDir, while a quoted absolute path is used as given.
// Function names ignore case.
TEST_F(WindowTest, OperandsOfFilesAndSuccess) {
  const std::string file = dir.Write("seven.txt", "1234567");
  Run().State().currentLocalDir = dir.Path();
  EXPECT_EQ(Run().IfConditions().EvaluateOperand("local-filesize(seven.txt)").value, "7");
  EXPECT_EQ(Run().IfConditions().EvaluateOperand("LOCAL-FILESIZE(\"" + file + "\")").value, "7");
  // A missing file yields -1 for its size instead of failing, so a script can test a file's size
  // without first testing that it exists.
  EXPECT_EQ(Run().IfConditions().EvaluateOperand("local-filesize(none.txt)").value, "-1");
  EXPECT_EQ(Run().IfConditions().EvaluateOperand("local-exists(seven.txt)").value, "True");
  EXPECT_EQ(Run().IfConditions().EvaluateOperand("local-exists(none.txt)").value, "False");
  EXPECT_TRUE(Run().IfConditions().EvaluateCondition("local-filesize(seven.txt) > 6"));
  // Numbers are 64-bit, so sizes beyond 2 GiB compare as numbers.
  EXPECT_TRUE(Run().IfConditions().EvaluateCondition("3000000000 > 2147483647"));
  // The value 3000000000 is beyond a 32-bit int but still typed as a number, not as text.
  EXPECT_EQ(Run().IfConditions().EvaluateOperand("3000000000").type, OperandType::Number);
}

// Each line runs as its own one-line script through ExecuteScriptLines, and the check reads the
// window's FTP client or the run state afterwards. A bad value takes a fall-back, which for
// TRANSTIMEOUT is 60000 even though its default is 120000.
TEST_F(WindowTest, SettingsAndTheirFallBacks) {
  struct Case {
    std::string line;
    std::function<bool(const TScriptVantorel&)> check;
  };
  // The timeouts are in seconds and stored in milliseconds. TIMEOUT=2147483 gives 2147483000,
  // which fits in 2147483647, while 2147484 would give 2147484000, which does not, so it falls
  // back to 60000. SERVERTYPE compares case-sensitively, so "unix" stays automatic.
  const std::vector<Case> cases = {
      {"HOST=\"ftp.example.com\"", [](auto& w) { return w.FTP->Host() == "ftp.example.com"; }},
      {"USER=anonymous", [](auto& w) { return w.FTP->UserID() == "anonymous"; }},
      {"PASSWORD=\"it's\"", [](auto& w) { return w.FTP->Password() == "it\"s"; }},
      {"PORT=2121", [](auto& w) { return w.FTP->Port() == 2121; }},
      {"PORT=abc", [](auto& w) { return w.FTP->Port() == 21; }},
      {"PROXY=proxy", [](auto& w) { return w.FTP->Proxy() == "proxy"; }},
      {"PROXYPORT=8021", [](auto& w) { return w.FTP->ProxyPort() == 8021; }},
      {"PROXYPORT=x", [](auto& w) { return w.FTP->ProxyPort() == 21; }},
      {"TIMEOUT=90", [](auto& w) { return w.FTP->Timeout() == 90000; }},
      {"TIMEOUT=abc", [](auto& w) { return w.FTP->Timeout() == 60000; }},
      // 0 is no limit; negative values and values beyond 32 bits in milliseconds take the fall-back.
      {"TIMEOUT=0", [](auto& w) { return w.FTP->Timeout() == 0; }},
      {"TIMEOUT=-5", [](auto& w) { return w.FTP->Timeout() == 60000; }},
      {"TIMEOUT=2147484", [](auto& w) { return w.FTP->Timeout() == 60000; }},
      {"TIMEOUT=2147483", [](auto& w) { return w.FTP->Timeout() == 2147483000; }},
      {"TRANSTIMEOUT=30", [](auto& w) { return w.Run().State().transferTimeout == 30000; }},
      {"TRANSTIMEOUT=0", [](auto& w) { return w.Run().State().transferTimeout == 0; }},
      {"TRANSTIMEOUT=-1", [](auto& w) { return w.Run().State().transferTimeout == 60000; }},
      {"TRANSTIMEOUT=x", [](auto& w) { return w.Run().State().transferTimeout == 60000; }},
      {"TRANSTIMEOUT=99999999", [](auto& w) { return w.Run().State().transferTimeout == 60000; }},
      {"SERVERTYPE=UNIX",
       [](auto& w) { return w.FTP->ListingType() == kListingUnix && w.Run().State().wildcardChar == '*'; }},
      {"SERVERTYPE=unix", [](auto& w) { return w.FTP->ListingType() == kListingAutomatic; }},
      {"SERVERTYPE=\"NT/Dos\" x", [](auto& w) { return w.FTP->ListingType() == kListingNtDos; }},
      {"SERVERTYPE=", [](auto& w) { return w.FTP->ListingType() == kListingAutomatic; }},
      {"SERVERTYPE=HP3000",
       [](auto& w) { return w.FTP->ListingType() == kListingHp3000 && w.Run().State().wildcardChar == '@'; }},
      {"NODIALOGS", [](auto& w) { return !w.Run().State().errorDialogs; }},
      {"SHOWDIALOGS", [](auto& w) { return w.Run().State().errorDialogs; }},
  };
  // Because each walk restores the defaults, a case never sees the setting of the case before it;
  // PORT=abc, for example, falls back to 21 rather than keeping 2121.
  for (const Case& c : cases) {
    TStringList script;
    script.Add(c.line);
    Run().ExecuteScriptLines(script);
    EXPECT_TRUE(c.check(Window())) << c.line;
  }
  // Each walk starts with the defaults again.
  TStringList empty;
  Run().ExecuteScriptLines(empty);
  EXPECT_EQ(Run().State().transferTimeout, 120000);
  EXPECT_EQ(Window().FTP->Timeout(), 60000);
  EXPECT_EQ(Window().FTP->ListingType(), kListingAutomatic);
  EXPECT_EQ(Run().State().wildcardChar, '*');
  EXPECT_EQ(Run().State().transferMode, kTypeBinary);
}

TEST_F(WindowTest, CharacterVariables) {
  const std::string dot(1, kVariableSeparator);
  // Names are trimmed and compared ignoring case, and the value is trimmed too.
  Run().Variables().SetCharVariable("Name", "  first  ");
  EXPECT_EQ(Run().Variables().GetCharVariable("NAME"), "first");
  EXPECT_EQ(Run().Variables().GetCharVariable(" name "), "first");
  // A leading "LET " is stripped from the name, so this overwrites the same variable instead of
  // making a second one, as the count of 1 confirms.
  Run().Variables().SetCharVariable("LET name", "second");
  EXPECT_EQ(Run().Variables().GetCharVariable("Name"), "second");
  EXPECT_EQ(Run().Variables().CharVariables().Count(), 1);
  // The entry keeps the spelling the name was first given ("Name"), followed by the separator byte
  // and the value.
  EXPECT_EQ(Run().Variables().CharVariables()[0], "Name" + dot + "second");
  // A value holding the separator byte (as UTF-8 text does: U+00B7 is C2 B7) is kept whole.
  Run().Variables().SetCharVariable("Text",
                                    "a\xC2\xB7"
                                    "b" +
                                        dot + "c");
  EXPECT_EQ(Run().Variables().GetCharVariable("text"),
            "a\xC2\xB7"
            "b" +
                dot + "c");
  Run().Variables().SetCharVariable("Text", "plain");
  EXPECT_EQ(Run().Variables().GetCharVariable("text"), "plain");
  EXPECT_EQ(Run().Variables().GetCharVariable("unknown"), "");
  // A reference in square brackets expands without the brackets, names ignore case, and an unknown
  // variable expands to empty text.
  EXPECT_EQ(Run().Rewriter().ExpandVariables("[%%name%%]/%%NAME%%/%%text%%/%%unknown%%"),
            "second/second/plain/");
}

TEST_F(WindowTest, NumericVariablesExpandWithAPointInEveryLocale) {
  TFormatSettings comma = TFormatSettings::Invariant();
  comma.DecimalSeparator = ',';
  // The comma is the decimal separator while this object lives, which is what makes the point in
  // the expansions meaningful.
  ScopedFormatSettings settings(comma);
  TStringList script;
  script.Add("NUMVARIABLE q");
  script.Add("LET q = 3 / 4");
  Run().ExecuteScriptLines(script);
  EXPECT_TRUE(Run().Variables().IsNumericVariable("Q"));
  EXPECT_EQ(Run().Rewriter().ExpandVariables("%%q%%"), "0.75");
  script.Clear();
  // The expanded "0.75" is read back as a number in the LET, so the point format must also be what
  // the parser accepts, giving 1.5.
  script.Add("LET q = %%q%% * 2");
  Run().ExecuteScriptLines(script);
  EXPECT_EQ(Run().Rewriter().ExpandVariables("%%q%%"), "1.5");
}

TEST_F(WindowTest, ProtectedPasswordsAreClearForTheClientAndHiddenInTheLog) {
  const std::string clear =
      "s\xE9"
      "cret pass";
  std::vector<std::string> lines = {"HOST=h", "Password=\"" + clear + "\"", "  DialLoginPassword=dial'pw",
                                    "ProxyPassword=\"proxypw\""};
  // The three password fields of the lines are scrambled in place, however their names are
  // capitalised and even with leading blanks, while HOST stays as written.
  ScrambleScriptFields(lines);
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  dir.Write("script.ftp", bytes);
  Window().StartaTimer(nullptr);
  EXPECT_EQ(Window().FTP->Password(), clear);
  const std::string history = testsupport::ReadFile(dir.File("script.History.txt"));
  EXPECT_NE(history.find(" Password <hidden>\r\n DialLoginPassword <hidden>\r\n ProxyPassword <hidden>\r\n"),
            std::string::npos);
  // The history must hold neither the clear passwords nor the scrambled form, and "dial" stands
  // for any leak of the dial password's start.
  for (const std::string& secret :
       {clear, std::string("dial"), std::string("proxypw"), ScrambleField(clear)}) {
    EXPECT_EQ(history.find(secret), std::string::npos) << secret;
  }
}

TEST_F(WindowTest, CancelStopsTheWalkBeforeTheNextLineAndTheLogIsSaved) {
  dir.Write("script.ftp", ":top\r\nMESSAGE \"tick\"\r\nGOTO top\r\n");
  // The fourth tick would need the loop to go on, so exactly three messages prove that Cancel
  // (Button1) stops the walk before the next line.
  runner.desktop.onMessage = [this] {
    if (runner.desktop.messages.size() == 3) {
      Window().Button1Click(nullptr);
    }
  };
  Window().StartaTimer(nullptr);
  EXPECT_EQ(runner.desktop.messages.size(), 3u);
  EXPECT_TRUE(Run().State().aborted);
  EXPECT_FALSE(Run().RunFailed());
  EXPECT_EQ(Window().ExitStatus(), 1);  // a cancelled run is no success
  const std::vector<std::string> log = MaskLog(runner.Log());
  ASSERT_GE(log.size(), 3u);
  // The second-to-last line is the end marker, which shows the closing lines are still written
  // after a cancel.
  EXPECT_EQ(log[log.size() - 2], "**** <date time>: End script script.ftp ****");
  EXPECT_EQ(testsupport::ReadFile(dir.File("script.History.txt")), Join(runner.Log(), "\r\n") + "\r\n");
}

TEST_F(WindowTest, MissingScriptEndsWithTheFileSystemsMessage) {
  Window().StartaTimer(nullptr);
  const std::vector<std::string> log = runner.Log();
  ASSERT_EQ(log.size(), 6u);
  // The third log line carries the file system's own reason after the path, and the run still has
  // a history file beside the missing script.
  EXPECT_EQ(log[2], "Error: Cannot open file \"" + dir.File("script.ftp") + "\". No such file or directory");
  EXPECT_TRUE(Run().RunFailed());
  EXPECT_EQ(Run().HistoryFile(), dir.File("script.History.txt"));
}

// The script is named relatively and the current folder moves during the run, yet the history must
// land in the script's folder.
TEST_F(WindowTest, HistoryLandsBesideTheScriptAfterTheCurrentFolderChanges) {
  testsupport::TempDir elsewhere;
  dir.Write("script.ftp", "MESSAGE \"move\"\r\nCHARVARIABLE after\r\n");
  const std::string saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir.Path()));
  RunnerUnderTest relative({"script.ftp"}, dir.Path() + "/");
  // Each message moves the current folder elsewhere, so the history is saved after the folder has
  // changed.
  relative.desktop.onMessage = [&] { SetCurrentDir(elsewhere.Path()); };
  relative.Run();
  // The saved folder is restored before the checks, so a failing check does not leave the process
  // in another folder.
  SetCurrentDir(saved);
  EXPECT_EQ(relative.window->Run().HistoryFile(), dir.File("script.History.txt"));
  // Finding the line after MESSAGE in the history shows the walk went on after the folder moved.
  EXPECT_NE(testsupport::ReadFile(dir.File("script.History.txt")).find(" CHARVARIABLE after\r\n"),
            std::string::npos);
}

TEST_F(WindowTest, TimersDriveTheRunAndCloseTheWindowTwoSecondsLater) {
  dir.Write("script.ftp", "CHARVARIABLE x\r\n");
  Window().Show();  // FormShow enables Starta
  // With no time passed, no timer has fired yet, so the memo is still empty.
  runner.loop.ProcessMessages();
  EXPECT_EQ(Window().Memo2->Lines()->Count(), 0);
  runner.clock.Advance(std::chrono::milliseconds(100));
  runner.loop.ProcessMessages();
  EXPECT_FALSE(Window().Starta->Enabled());
  // After 100 ms the Starta timer has fired, disabled itself and run the whole one-line script,
  // leaving six log lines.
  EXPECT_EQ(Window().Memo2->Lines()->Count(), 6);
  runner.clock.Advance(std::chrono::milliseconds(1000));
  runner.loop.ProcessMessages();
  EXPECT_FALSE(Window().Closed());
  // The window closes only once two seconds in all have passed after the run; at one second it is
  // still open.
  runner.clock.Advance(std::chrono::milliseconds(1000));
  runner.loop.ProcessMessages();
  EXPECT_TRUE(Window().Closed());
  EXPECT_FALSE(Window().Visible());
  EXPECT_EQ(Window().ExitStatus(), 0);
}

TEST_F(WindowTest, LogLinesReachTheMemoTogetherWithinATenthOfASecond) {
  std::vector<std::string> seen;
  Window().OnLogLine = [&](const std::string& line) { seen.push_back(line); };
  Window().Log().AddLogLine("first");
  Window().Log().AddLogLine("");
  Window().Log().AddLogLine("third\rwith a carriage return");
  // OnLogLine sees each line at once, but the memo is filled only on the next 100 ms tick, all
  // queued lines together.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(Window().Memo2->Lines()->Count(), 0);
  runner.clock.Advance(std::chrono::milliseconds(100));
  runner.loop.ProcessMessages();
  const TStrings& memo = *Window().Memo2->Lines();
  ASSERT_EQ(memo.Count(), 3);
  EXPECT_EQ(memo[0], "first");
  EXPECT_EQ(memo[1], "");
  EXPECT_EQ(memo[2], "third\rwith a carriage return");
  // A line added after a flush arrives on the following tick and is appended after the earlier
  // three.
  Window().Log().AddLogLine("fourth");
  runner.clock.Advance(std::chrono::milliseconds(100));
  runner.loop.ProcessMessages();
  EXPECT_EQ(memo.Count(), 4);
  EXPECT_EQ(memo[3], "fourth");
}

TEST_F(WindowTest, HoldupSavesTheLogBeforeEndingTheProcess) {
  int endedWith = -1;
  Window().OnEndProcess = [&](int status) { endedWith = status; };
  Window().Log().AddLogLine("before");
  Window().Holdup->SetEnabled(true);
  // After 30 seconds the Holdup timer ends the process with status 1, and it saves the history,
  // error line included, before doing so.
  runner.clock.Advance(std::chrono::milliseconds(30000));
  runner.loop.ProcessMessages();
  EXPECT_EQ(endedWith, 1);
  const std::vector<std::string> log = MaskLog(runner.Log());
  EXPECT_EQ(testsupport::ReadFile(dir.File("script.History.txt")), Join(runner.Log(), "\r\n") + "\r\n");
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1], "Error: The disconnect did not finish within 30 seconds");
  EXPECT_EQ(log[3], "**** <date time>: End script script.ftp ****");
}

}  // namespace

namespace {

TEST(HeadlessDesktopTest, MessagesGoToStandardErrorAndInputNeedsATerminal) {
  char errors[256] = {};
  char input[] = "Alice\r\nBob\n";
  // fmemopen gives in-memory streams; the error buffer starts zeroed so that reading it as a C
  // string stops at the written text.
  std::FILE* errorStream = fmemopen(errors, sizeof errors, "w");
  // The size leaves out the array's final NUL, so the input ends right after "Bob\n".
  std::FILE* inputStream = fmemopen(input, sizeof input - 1, "r");
  std::string value = "unchanged";
  {
    // Both desktops share one input stream. The non-terminal one reads nothing from it, as the
    // next query's "Alice" shows.
    HeadlessDesktop notATerminal(inputStream, errorStream, false);
    notATerminal.ShowMessage("File x not found!!");
    EXPECT_FALSE(notATerminal.InputQuery("Please provide...", "Name?", value));
    EXPECT_EQ(value, "unchanged");
    HeadlessDesktop terminal(inputStream, errorStream, true);
    EXPECT_TRUE(terminal.InputQuery("Please provide...", "Name?", value));
    EXPECT_EQ(value, "Alice");
    EXPECT_TRUE(terminal.InputQuery("Please provide...", "Name?", value));
    EXPECT_EQ(value, "Bob");
    // At the end of the input the query fails; the CR before the LF is dropped, as the value
    // "Alice" shows.
    EXPECT_FALSE(terminal.InputQuery("Please provide...", "Name?", value));
  }
  // The streams are closed only after the block has destroyed both desktops that use them.
  std::fclose(inputStream);
  std::fclose(errorStream);
  // rfind from position 0 tests that the error text begins with the message and its newline.
  EXPECT_EQ(std::string(errors).rfind("File x not found!!\n", 0), 0u);
}

}  // namespace
