// The message decoder: round trips through the encoder, messages made by Python's email package, and
// texts it cannot take apart.
#include <gtest/gtest.h>

#include <algorithm>

#include "network/mail/MsMime.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsPars.h"
#include "tests/mail/MailTestUtil.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/StringLists.h"

namespace {

using mailtest::Decode;
using mailtest::Encode;
using Lines = std::vector<std::string>;

// One attachment as the decoder should yield it, with the bytes compared exactly.
struct Expected {
  std::string name;
  std::string contentType;
  std::string bytes;
};

// Turns every LF into CR LF and leaves a CR as it is, so text that already has CR LF would gain a
// second CR.
std::string CrLf(const std::string& lfText) {
  std::string out;
  for (char c : lfText) {
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return out;
}

// The count is asserted first so the loop never indexes past the list. Bytes are compared as hex
// so binary mismatches print readably, and trace names the case.
void ExpectAttachments(const TmsMessage& m, const std::vector<Expected>& expected, const std::string& trace) {
  ASSERT_EQ(m.Attachments()->GetCount(), static_cast<int>(expected.size())) << trace;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TmsAttItem& item = *m.Attachments()->GetItem(static_cast<int>(i));
    EXPECT_EQ(item.FileName(), expected[i].name) << trace;
    EXPECT_EQ(item.ContentType(), expected[i].contentType) << trace;
    EXPECT_EQ(mailtest::Hex(item.ContentBytes()), mailtest::Hex(expected[i].bytes)) << trace << " " << i;
  }
}

// Sets no content type; the cases expect one derived from the file extension.
TmsAttItem* Attach(TmsMessage& m, const std::string& name, const std::string& bytes) {
  auto* item = new TmsAttItem();
  item->SetFileName(name);
  item->SetContentBytes(bytes);
  m.Attachments()->Add(item);
  return item;
}

TEST(DecoderTest, RoundTripsThroughTheEncoder) {
  const std::string binary = mailtest::BinaryBytes(3000);
  // The '=', byte E9 and the 150-character line force escapes and soft breaks in the attached
  // text.
  const std::string text = "first line = one\r\nsecond caf\xE9 line\r\n" + std::string(150, 'q') + "\r\n";
  const std::string eml = "Subject: inner\r\n\r\ninner body\r\n";
  struct Case {
    const char* name;
    Lines body;
    TMsgEncoding encoding;
    TCharSet charSet;
    std::vector<Expected> attachments;
    std::vector<Expected> decoded;  // when it differs from attachments
    TCharSet decodedCharSet = csUSASCII;
  };
  // "plain" checks that an empty line, leading blanks and a lone "." survive. In "alternative" the
  // attached "_alt.1.htm" comes back as the HTML alternative "_alt.0".
  const Case cases[] = {
      {"plain", {"Hello", "", "  indented", ".", "last"}, meMIME, csUSASCII, {}, {}},
      // A quoted-printable body reads back as ISO 8859-1.
      {"long lines", {std::string(400, 'L'), "short"}, meMIME, csUSASCII, {}, {}, csISO8859},
      {"quoted-printable",
       {"Gr\xFC\xDF"
        "e = sch\xF6n",
        "tail "},
       meMIME,
       csISO8859,
       {},
       {},
       csISO8859},
      {"mixed",
       {"Body text", ""},
       meMIME,
       csUSASCII,
       {{"data.bin", "application/octet-stream", binary},
        {"notes.txt", "text/plain", text},
        {"saved.eml", "message/rfc822", eml}},
       {}},
      {"alternative",
       {"Plain version"},
       meMIME,
       csUSASCII,
       {{"_alt.1.htm", "text/html", "<p>HTML version</p>\r\n"}},
       {{"_alt.0", "text/html", "<p>HTML version</p>\r\n"}}},
      {"uuencoded",
       {"See the files."},
       meUU,
       csUSASCII,
       {{"a.bin", "application/octet-stream", binary}, {"b.txt", "text/plain", "tiny\r\n"}},
       {}},
  };
  // Each case builds a fresh message: two recipients (the second without a name) and one CC, so
  // address lists are checked on every encoding.
  for (const Case& c : cases) {
    TmsMessage original(nullptr);
    original.Sender()->SetAddress("me@example.test");
    original.Sender()->SetName("Me Myself");
    original.Recipients()->AddAddress("to@example.test", "To");
    original.Recipients()->AddAddress("two@example.test", "");
    original.CC()->AddAddress("cc@example.test", "Copy");
    original.SetSubject(std::string("Round trip ") + c.name);
    original.SetEncoding(c.encoding);
    original.SetCharSet(c.charSet);
    for (const auto& line : c.body) {
      original.Body()->Add(line);
    }
    for (const auto& a : c.attachments) {
      Attach(original, a.name, a.bytes);
    }
    TmsMessage decoded(nullptr);
    Decode(Encode(original), decoded);
    EXPECT_EQ(decoded.Sender()->Address(), "me@example.test") << c.name;
    EXPECT_EQ(decoded.Sender()->Name(), "Me Myself") << c.name;
    EXPECT_EQ(decoded.Subject(), original.Subject()) << c.name;
    ASSERT_EQ(decoded.Recipients()->GetCount(), 2) << c.name;
    EXPECT_EQ(decoded.Recipients()->GetItem(1)->Address(), "two@example.test") << c.name;
    EXPECT_EQ(decoded.CC()->GetItem(0)->Name(), "Copy") << c.name;
    EXPECT_EQ(testsupport::LinesOf(*decoded.Body()), c.body) << c.name;
    EXPECT_EQ(decoded.Encoding(), c.encoding) << c.name;
    EXPECT_EQ(decoded.CharSet(), c.decodedCharSet) << c.name;
    // An empty decoded list means decoding must give back the attachments unchanged.
    ExpectAttachments(decoded, c.decoded.empty() ? c.attachments : c.decoded, c.name);
  }
}

TEST(DecoderTest, ReadsMessagesMadeByPythonEmail) {
  if (!mailtest::HavePythonEmail()) {
    OSTWICK_SKIP_WITHOUT_TOOL("Python's email package is not available");
  }
  testsupport::TempDir dir;
  const std::string binary = mailtest::BinaryBytes(2048);
  const std::string textFile = "Line one\nLine = two \xE4\n";
  std::string bin = dir.Write("picture.png", binary);
  std::string txt = dir.Write("readme.txt", textFile);
  struct Case {
    const char* kind;
    Lines body;
    TCharSet charSet;
    std::vector<Expected> attachments;
  };
  const Lines pythonBody{"Hello from Python.", "Second line."};
  const Case cases[] = {
      {"plain", pythonBody, csUSASCII, {}},
      {"latin1",
       {"Gr\xFC\xDF"
        "e aus K\xF6ln = \xE4"},
       csISO8859,
       {}},
      {"mixed",
       pythonBody,
       csUSASCII,
       {{"picture.png", "image/png", binary}, {"readme.txt", "text/plain", CrLf(textFile)}}},
      {"alternative",
       pythonBody,
       csUSASCII,
       {{"_alt.0", "text/html", "<p>Hello from <b>Python</b>.</p>\r\n"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> files;
    // Only the "mixed" case carries the two files written above.
    if (c.attachments.size() == 2) {
      files = {bin, txt};
    }
    std::string text = mailtest::PythonMake(c.kind, dir.File(std::string(c.kind) + ".eml"), files);
    // Empty text means Python did not produce the message, so the case cannot go on.
    ASSERT_FALSE(text.empty()) << c.kind;
    TmsMessage m(nullptr);
    Decode(text, m);
    EXPECT_EQ(m.Subject(), "Made by Python") << c.kind;
    EXPECT_EQ(m.Sender()->Address(), "py@example.test") << c.kind;
    EXPECT_EQ(m.Sender()->Name(), "Python Sender") << c.kind;
    ASSERT_EQ(m.Recipients()->GetCount(), 2) << c.kind;
    EXPECT_EQ(m.Recipients()->GetItem(0)->Name(), "First") << c.kind;
    EXPECT_EQ(m.Recipients()->GetItem(1)->Address(), "two@example.test") << c.kind;
    EXPECT_EQ(testsupport::LinesOf(*m.Body()), c.body) << c.kind;
    EXPECT_EQ(m.CharSet(), c.charSet) << c.kind;
    ExpectAttachments(m, c.attachments, c.kind);
  }
}

TEST(DecoderTest, TextItCannotTakeApartBecomesAnAttachment) {
  // Declares boundary XYZ but has no "--XYZ" line, so the parts cannot be found.
  const std::string text =
      "From: a@example.test\r\nSubject: broken\r\nMime-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n\r\nThere is no boundary line here.\r\n";
  TmsMessage m(nullptr);
  Decode(text, m);
  EXPECT_EQ(m.Subject(), "broken");
  // The body is replaced by a three-line notice and the whole input is kept byte for byte as a
  // seven-bit message/rfc822 attachment.
  EXPECT_EQ(testsupport::LinesOf(*m.Body()),
            (Lines{"The following error has been occured while processing the message:",
                   "Cannot find boundary", "The original message will be stored as an attachment"}));
  ExpectAttachments(m, {{"original.eml", "message/rfc822", text}}, "missing boundary");
  EXPECT_EQ(m.Attachments()->GetItem(0)->EncodingKind(), kEncodingSevenBit);

  // The multipart structure is sound; only the '*' in the base64 part fails.
  const std::string badBase64 =
      "Mime-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\n\r\nbody\r\n--B\r\n"
      "Content-Type: application/octet-stream; name=\"x.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
      "not*base64\r\n--B--\r\n";
  // Reuses m. The single expected attachment shows that the earlier one is replaced, not appended
  // to.
  Decode(badBase64, m);
  EXPECT_EQ(m.Body()->Count(), 4);
  // The failure line is the third of four.
  EXPECT_EQ((*m.Body())[2], "Error decoding the attachment");
  ExpectAttachments(m, {{"original.eml", "message/rfc822", badBase64}}, "bad base64");
}

TEST(DecoderTest, PlainTextsAndSingleParts) {
  TmsMessage m(nullptr);
  // Without Mime-Version the whole body is read as lines, keeping the empty one.
  Decode("From: a@example.test\r\nSubject: old style\r\n\r\nline one\r\n\r\nline three\r\n", m);
  EXPECT_EQ(testsupport::LinesOf(*m.Body()), (Lines{"line one", "", "line three"}));
  EXPECT_EQ(m.Attachments()->GetCount(), 0);

  // A body read again replaces the one before.
  Decode("Subject: html\r\nMime-Version: 1.0 (generated)\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n", m);
  EXPECT_EQ(testsupport::LinesOf(*m.Body()), (Lines{"<p>x</p>"}));
  EXPECT_EQ(m.ContentType(), "text/html");
  std::string again = Encode(m);
  // Encoding again adds a us-ascii charset and 7bit, since the body has no eight-bit bytes.
  EXPECT_NE(again.find("Content-Type: text/html; charset=\"us-ascii\"\r\nContent-Transfer-Encoding: "
                       "7bit\r\n\r\n<p>x</p>\r\n"),
            std::string::npos);

  // A single non-text part becomes one attachment named "att.0".
  Decode("Mime-Version: 1.0\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
             EncodeBase64Block("%PDF") + "\r\n",
         m);
  ExpectAttachments(m, {{"att.0", "application/pdf", "%PDF"}}, "single attachment");

  // The uuencoded block from "begin" to "end" is lifted out of the text body into attachment
  // f.txt, and the message encoding becomes meUU.
  Decode(
      "Mime-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nsee below\r\nbegin 600 "
      "f.txt\r\n#0V%T\r\n`\r\nend\r\n",
      m);
  EXPECT_EQ(testsupport::LinesOf(*m.Body()), (Lines{"see below"}));
  ExpectAttachments(m, {{"f.txt", "text/plain", "Cat"}}, "uuencoded file in a text body");
  EXPECT_EQ(m.Encoding(), meUU);
}

TEST(DecoderTest, ATextOfExactlyOneOldBlockIsReadToItsEnd) {
  std::string text = "Subject: block\r\n\r\n";
  // Header 18 bytes plus 163 lines of 98 'z' and CR LF reach 16318. The last line is cut to
  // min(98, 16384 - 16318 - 2) = 64 'z', making exactly 16384.
  while (text.size() < 16384) {
    text += std::string(std::min<std::size_t>(98, 16384 - text.size() - 2), 'z') + "\r\n";
  }
  ASSERT_EQ(text.size(), 16384u);
  TmsMessage m(nullptr);
  Decode(text, m);
  std::string joined = m.Body()->Text();
  // The body must equal everything after the first blank line, so nothing is lost at the block
  // boundary.
  EXPECT_EQ(joined, text.substr(text.find("\r\n\r\n") + 4));
}

}  // namespace
