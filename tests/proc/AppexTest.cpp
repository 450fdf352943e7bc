/*
 * Drives TAppException with a desktop that records messages instead of showing them. The tests
 * check the records it appends to the error log, that it shows a message only while ShowExcep is
 * set, that log names it cannot use are passed over, and that its properties can be reached by
 * name. MaskDates makes a written log comparable with a stored reference by replacing each
 * timestamp line.
 */
#include "runner/Appex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <regex>
#include <stdexcept>

#include "framework/rtl/DateTime.h"
#include "framework/rtl/Exception.h"
#include "runner/RunnerDesktop.h"
#include "tests/support/TempDir.h"

namespace {

// Keeps every shown message in order, and answers any input query as if it were cancelled.
class RecordingDesktop : public RunnerDesktop {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  std::vector<std::string> shown;
};

// The date and time lines of a log, as the system's short date and long time write them, replaced by
// "<date>".
std::string MaskDates(const std::string& log) {
  // The current stamp gives the layout: each digit becomes [0-9] and every other character is
  // escaped, so a colon becomes \:, and any stamp laid out the same way matches. The match must
  // start the log or follow a newline and must be followed by \r, and $1 puts the newline back.
  std::string stamp = DateTimeToStr(Now());
  std::string pattern;
  for (char c : stamp) {
    pattern += std::isdigit(static_cast<unsigned char>(c)) ? std::string("[0-9]") : std::string("\\") + c;
  }
  return std::regex_replace(log, std::regex("(^|\n)" + pattern + "\r"), "$1<date>\r");
}

class AppexTest : public ::testing::Test {
 protected:
  RecordingDesktop desktop;
  TAppException appex{nullptr, &desktop};
  testsupport::TempDir dir;
};

TEST_F(AppexTest, AppendsOneRecordPerExceptionToTheLog) {
  // The log already holds a line, so the reference shows records appended after it. The user name
  // is set for the first record only, and the third exception does not come from the framework.
  std::string log = dir.Write("errors.log", "an earlier line\r\n\r\n");
  appex.SetErrorLog(log);
  appex.SetShowExcep(false);
  appex.SetUserName("alice");
  appex.ExceptionHandler(nullptr, Exception("Disk full"));
  appex.SetUserName("");
  appex.ExceptionHandler(nullptr, EConvertError("'x' is not a valid integer value"));
  appex.ExceptionHandler(nullptr, std::runtime_error("bad alloc from the library"));

  EXPECT_EQ(MaskDates(testsupport::ReadFile(log)),
            testsupport::ReadFile(testsupport::SourceDir() + "/tests/data/proc/appex.log"));
  EXPECT_TRUE(desktop.shown.empty());
}

TEST_F(AppexTest, ShowsTheMessageOnlyWhenShowExcepIsSet) {
  EXPECT_TRUE(appex.ShowExcep());  // the default
  appex.ExceptionHandler(nullptr, Exception("Connection timed out"));
  appex.SetShowExcep(false);
  appex.ExceptionHandler(nullptr, Exception("not shown"));
  EXPECT_EQ(desktop.shown, std::vector<std::string>{"Connection timed out"});
}

TEST_F(AppexTest, WithoutALogNameNoFileIsWritten) {
  appex.SetShowExcep(false);
  // An empty name and a name of blanks both count as no log.
  for (const char* name : {"", "   "}) {
    appex.SetErrorLog(name);
    appex.ExceptionHandler(nullptr, Exception("nowhere"));
  }
  EXPECT_TRUE(desktop.shown.empty());
  EXPECT_NE(access("   ", F_OK), 0);  // not even a file named with the blanks in the current folder
}

TEST_F(AppexTest, ALogThatCannotBeWrittenIsPassedOver) {
  std::string file = dir.Write("plain", "x");
  dir.Write("folder/keep", "");
  // Three names that cannot be written: one in a missing folder, one under a plain file, and a
  // folder itself. Each time, the handler still shows its message without raising, and the plain
  // file keeps its single byte.
  for (const std::string& log : {dir.File("missing/errors.log"), file + "/errors.log", dir.File("folder")}) {
    SCOPED_TRACE(log);
    desktop.shown.clear();
    appex.SetErrorLog(log);
    EXPECT_NO_THROW(appex.ExceptionHandler(nullptr, Exception("still shown")));
    EXPECT_EQ(desktop.shown, std::vector<std::string>{"still shown"});
  }
  EXPECT_EQ(testsupport::ReadFile(file), "x");
}

}  // namespace

namespace {

TEST(AppexPropertiesTest, AreReachedByNameAndShowExcepDefaultsToTrue) {
  TAppException appex(nullptr);
  EXPECT_EQ(GetPropValue(appex, "ShowExcep"), "True");
  // ShowExcep is not stored while it holds its default of True.
  EXPECT_FALSE(IsStoredProp(appex, *GetPropInfo(TAppException::StaticClass(), "ShowExcep")));
  SetPropValue(appex, "ErrorLog", "errors.log");
  SetPropValue(appex, "UserName", "alice");
  SetPropValue(appex, "ShowExcep", "False");
  EXPECT_EQ(appex.ErrorLog(), "errors.log");
  EXPECT_EQ(appex.UserName(), "alice");
  EXPECT_FALSE(appex.ShowExcep());
}

}  // namespace
