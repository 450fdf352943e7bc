// How the file-name edit reads a file name out of its text and writes one into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/tools/FileNameText.h"
#include "tests/support/TempDir.h"

namespace {

using tooledit::ClipFileName;
using tooledit::QuoteFileName;

TEST(FileNameText, ClippingAndQuoting) {
  testsupport::TempDir dir;
  const std::string existing = dir.Write("with blank.txt", "x");
  const std::string longName = "/tmp/" + std::string(600, 'n') + " end";
  struct Case {
    std::string text;
    std::string clipped;
  };
  const std::vector<Case> cases = {
      {existing, existing},  // an existing file is taken whole, blanks and all
      {"\"/opt/my files/a.ftp\"", "/opt/my files/a.ftp"},
      {"/opt/a.ftp /switch", "/opt/a.ftp"},
      {"\"/opt/a b.ftp\" /switch", "/opt/a b.ftp"},
      {"  /lead.ftp", "/lead.ftp"},
      {"", ""},
      {"\"unterminated quote", "unterminated quote"},
      {"\"" + longName + "\"", longName},  // no length limit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipFileName(c.text), c.clipped) << c.text;
  }
  struct Quote {
    std::string name;
    std::string text;
  };
  const std::vector<Quote> quotes = {
      {"/opt/plain.ftp", "/opt/plain.ftp"},
      {"/opt/a b.ftp", "\"/opt/a b.ftp\""},
      {"\"/opt/a b.ftp\"", "\"/opt/a b.ftp\""},  // already quoted
      {"/opt/tab\there", "\"/opt/tab\there\""},  // every character the split breaks at counts
      {"", ""},
  };
  for (const Quote& q : quotes) {
    EXPECT_EQ(QuoteFileName(q.name), q.text) << q.name;
    EXPECT_EQ(ClipFileName(QuoteFileName(q.name)), ClipFileName(q.text)) << q.name;
  }
}

}  // namespace
