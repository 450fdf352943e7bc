// The transfer codings: quoted-printable both ways, base64, encoded words in headers and uuencode.
#include <gtest/gtest.h>

#include "network/mail/MsMime.h"
#include "network/mail/MsUUCode.h"
#include "tests/mail/MailTestUtil.h"
#include "tests/support/StringLists.h"

namespace {

// Runs the text through a string stream into TQuotedPrintable's Encode, which fills the string
// list with encoded lines, and returns them as a vector so whole results compare with EXPECT_EQ.
std::vector<std::string> QpEncode(const std::string& text) {
  TStringStream stream(text);
  TStringList lines;
  TQuotedPrintable(&stream, &lines).Encode();
  return testsupport::LinesOf(lines);
}

// The reverse of QpEncode: the lines go into a string list, and Decode writes the bytes into the
// empty stream, whose data is the result; the cases expect every decoded line to end in CR LF.
std::string QpDecode(const std::vector<std::string>& lines) {
  TStringList list;
  for (const auto& l : lines) {
    list.Add(l);
  }
  TStringStream stream;
  TQuotedPrintable(&stream, &list).Decode();
  return stream.DataString();
}

TEST(QuotedPrintableTest, EncodesLinesAndEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu";
  // Worked cut: the words up to "lambda" fill 63 characters, and " mu" would make 66, past the
  // limit of 65. So the line ends with a soft break and the blank opens the next line. Seventy x's
  // have no blank, so the cut falls at exactly 65. '=', tab, byte E9 and a blank before a line end
  // are escaped, while DEL stays literal.
  const Case cases[] = {
      {"plain", "plain text", {"plain text"}},
      {"escapes", "a=b\tc\x7F", {"a=3Db=09c\x7F"}},
      {"eight-bit", "caf\xE9", {"caf=E9"}},
      {"blank at the end", "ends with a blank ", {"ends with a blank=20"}},
      {"line ends", "one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
      {"empty lines kept, final line end adds none", "a\n\nb\n", {"a", "", "b"}},
      {"cut without blank", std::string(70, 'x'), {std::string(65, 'x') + "=", "xxxxx"}},
      {"cut before the last blank",
       words,
       {"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda=", " mu nu"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QpEncode(c.text), c.lines) << c.name;
  }
}

TEST(QuotedPrintableTest, DecodesSoftBreaksOnTheRawLine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string bytes;
  };
  // A soft break is judged on the raw line. So "=3D" at a line end decodes to '=' and still keeps
  // its line end. Invalid escapes pass through unchanged, lower-case hex is accepted and '_' is
  // not a blank in a body.
  const Case cases[] = {
      {"escape", {"a=3Db"}, "a=b\r\n"},
      {"soft break", {"soft=", "break"}, "softbreak\r\n"},
      {"escaped equals sign at the end", {"ends with =3D", "next"}, "ends with =\r\nnext\r\n"},
      {"invalid escapes stay", {"a=ZZb", "=4"}, "a=ZZb\r\n=4\r\n"},
      {"lower-case digits", {"x=e9"}, "x\xE9\r\n"},
      {"an escaped control byte keeps its line end", {"z=1A", "next"}, "z\x1A\r\nnext\r\n"},
      {"underscore is no blank here", {"snake_case"}, "snake_case\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QpDecode(c.lines), c.bytes) << c.name;
  }
}

// Encoding then decoding gives the text back with CR LF line ends; no line is longer than 65 characters
// before escaping, whatever the length of the paragraph.
TEST(QuotedPrintableTest, RoundTripsLongAndAwkwardText) {
  std::string awkward;
  for (int i = 0; i < 3000; ++i) {
    // Positions divisible by 7 give '=' (i = 0 included), others divisible by 11 a blank, others
    // by 13 byte F6, the rest letters. Escapes and blanks then fall at shifting places in every
    // line.
    awkward += static_cast<char>(i % 7 == 0 ? '=' : i % 11 == 0 ? ' ' : i % 13 == 0 ? '\xF6' : 'a' + i % 26);
  }
  // 200000 'y' has no blank, so every cut is hard. "line = \r\n" puts a blank before a line end,
  // and "tail=" ends the text on an escaped '='.
  const std::string texts[] = {std::string(200000, 'y'), awkward, "line = \r\n = \r\n", "tail="};
  for (const std::string& text : texts) {
    std::vector<std::string> lines = QpEncode(text);
    for (const std::string& line : lines) {
      std::string unescaped;
      for (std::size_t i = 0; i < line.size(); ++i) {
        unescaped += line[i];
        // An '=' with at least two characters after it counts as one character, skipping its two
        // digits. A final soft-break '=' counts as itself, which is why the limit is 66 and not
        // 65.
        i += line[i] == '=' && i + 2 < line.size() ? 2 : 0;
      }
      ASSERT_LE(unescaped.size(), 66u) << line;
    }
    std::string expected = text;
    std::string crlf;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] == '\r' || expected[i] == '\n') {
        crlf += "\r\n";
        // CR, LF and CR LF each become one CR LF; a CR followed by LF skips that LF so the pair is
        // not doubled.
        i += expected[i] == '\r' && i + 1 < expected.size() && expected[i + 1] == '\n' ? 1 : 0;
      } else {
        crlf += expected[i];
      }
    }
    // The decoder ends every line with CR LF, so a text without a final line end gains one:
    // "tail=" is expected back as "tail=\r\n". The size test keeps compare in range.
    if (crlf.size() < 2 || crlf.compare(crlf.size() - 2, 2, "\r\n") != 0) {
      crlf += "\r\n";
    }
    EXPECT_EQ(QpDecode(lines), crlf);
  }
}

TEST(Base64Test, BlocksLinesAndInvalidCharacters) {
  // Padding follows the block length: 1 byte gives 2 characters plus "==", 2 bytes give 3 plus
  // "=", 3 give 4. The length constructor keeps the NUL byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {std::string("\xFF\xFE\0", 3), "//4A"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(EncodeBase64Block(bytes), text);
    EXPECT_EQ(DecodeBase64Block(text), bytes);
  }
  // Missing padding is accepted.
  EXPECT_EQ(DecodeBase64Block("TQ"), "M");
  try {
    DecodeBase64Block("TW!u");
    // Reached only if no exception was thrown.
    ADD_FAILURE();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Invalid Character");
  }
  std::string lines;
  // 57 bytes make exactly 76 characters (57 / 3 * 4), so 171 bytes give three full lines.
  AppendBase64Lines(mailtest::BinaryBytes(57 * 3), lines);
  std::vector<std::string> split = mailtest::CrLfLines(lines);
  ASSERT_EQ(split.size(), 3u);
  for (const std::string& line : split) {
    EXPECT_EQ(line.size(), 76u);
  }
  std::string none;
  AppendBase64Lines("", none);
  EXPECT_EQ(none, "");
}

TEST(EncodedWordsTest, DecodesQAndBWords) {
  // Adjacent encoded words separated only by whitespace join without the blank, giving "ab". '_'
  // is a blank only inside Q words. Unclosed words, unknown encodings and bad base64 stay as
  // written.
  const std::pair<const char*, std::string> cases[] = {
      {"=?iso-8859-1?Q?Gr=FC=DFe_aus_K=F6ln?=",
       "Gr\xFC\xDF"
       "e aus K\xF6ln"},
      {"=?utf-8?B?SGVsbG8=?= world", "Hello world"},
      {"Re: =?utf-8?q?caf=C3=A9?= ok", "Re: caf\xC3\xA9 ok"},
      {"=?utf-8?Q?a?= =?utf-8?Q?b?=", "ab"},
      {"snake_case =?us-ascii?Q?x_y?=", "snake_case x y"},
      {"=?utf-8?Q?=41?=", "A"},
      {"plain =? text", "plain =? text"},
      {"=?broken", "=?broken"},
      {"=?utf-8?X?abc?=", "=?utf-8?X?abc?="},
      {"=?utf-8?B?!!!?=", "=?utf-8?B?!!!?="},
      {"=?utf-8?B?PT9hP1E/Yj89?=", "=?a?Q?b?="},  // decoded text is not decoded again
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(DecodeEncodedWords(text), expected) << text;
  }
}

TEST(UUCodeTest, LinesAndRoundTrips) {
  // The length character is 32 + 45 = 77, 'M', followed by 60 data characters.
  std::string full = EncodeUULine(std::string(45, 'a'));
  EXPECT_EQ(full.size(), 61u);
  EXPECT_EQ(full[0], 'M');
  // A length of zero is written as '`', and the cases expect a '`' after the data as well.
  EXPECT_EQ(EncodeUULine(""), "``");
  EXPECT_EQ(EncodeUULine("Cat"), "#0V%T`");
  // Every length from 0 to 45 covers partial three-byte groups.
  for (std::size_t n = 0; n <= 45; ++n) {
    std::string bytes = mailtest::BinaryBytes(n);
    EXPECT_EQ(DecodeUULine(EncodeUULine(bytes)), bytes) << n;
  }
  // Decoding accepts a line without the trailing '`' or with trailing blanks. Lower-case letters
  // lie outside the character range and throw.
  EXPECT_EQ(DecodeUULine("#0V%T"), "Cat");
  EXPECT_EQ(DecodeUULine("#0V%T    "), "Cat");
  EXPECT_THROW(DecodeUULine("#0v%t"), EInOutError);
}

TEST(UUCodeTest, StartLines) {
  // "begin" matches in any case and the mode may have a leading zero. The name may hold blanks and
  // loses surrounding quotes. "begin-base64", a non-numeric mode and a missing name are rejected.
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"begin 600 report.txt", true, "report.txt"},
      {"BEGIN 644 two words.bin", true, "two words.bin"},
      {"begin 0644 x.dat", true, "x.dat"},
      {"begin 600 \"quoted name.txt\"", true, "quoted name.txt"},
      {"begin-base64 644 x", false, ""},
      {"begin here", false, ""},
      {"begin 6", false, ""},
  };
  for (const auto& [line, isBegin, name] : cases) {
    EXPECT_EQ(IsUUBegin(line), isBegin) << line;
    if (isBegin) {
      EXPECT_EQ(UUFileName(line), name) << line;
    }
  }
}

}  // namespace
