// The message encoder: the exact header and body lines, the transfer codings of attachments, and its
// output read by independent readers (Python's email package, uudecode).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "network/mail/MsMime.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsPars.h"
#include "network/mail/MsUUCode.h"
#include "tests/mail/MailTestUtil.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/StringLists.h"

namespace {

using mailtest::CrLfLines;
using mailtest::Encode;
using Lines = std::vector<std::string>;

// Every test starts from a message with a named sender, one named recipient and the subject
// "Test"; fDir holds files for the external readers.
class EncoderTest : public ::testing::Test {
 protected:
  EncoderTest() : fMessage(nullptr) {
    fMessage.Sender()->SetAddress("me@example.test");
    fMessage.Sender()->SetName("Sender");
    fMessage.Recipients()->AddAddress("to@example.test", "Someone");
    fMessage.SetSubject("Test");
  }
  // Adds an attachment with the given file name and raw bytes and returns it, so a test can query
  // its encoding.
  TmsAttItem* Attach(const std::string& name, const std::string& bytes) {
    auto* item = new TmsAttItem();
    item->SetFileName(name);
    item->SetContentBytes(bytes);
    fMessage.Attachments()->Add(item);
    return item;
  }
  // The lines after the header block.
  Lines BodyLines() {
    // For a multipart message the first blank line ends the message headers, so part headers are
    // included in the result.
    Lines lines = CrLfLines(Encode(fMessage));
    auto blank = std::find(lines.begin(), lines.end(), "");
    // Text with no blank line gives an empty result.
    return Lines(blank == lines.end() ? lines.end() : blank + 1, lines.end());
  }
  TmsMessage fMessage;
  testsupport::TempDir fDir;
};

// Header names are padded to ten columns: "From:" takes five spaces and "Subject:" two. Plain
// ASCII text gets us-ascii and 7bit.
TEST_F(EncoderTest, PlainMessageLines) {
  fMessage.Body()->Add("Hello");
  EXPECT_EQ(CrLfLines(Encode(fMessage)),
            (Lines{"From:     Sender <me@example.test>", "To:       Someone <to@example.test>",
                   "Subject:  Test", "Mime-Version: 1.0", "Content-Type: text/plain; charset=\"us-ascii\"",
                   "Content-Transfer-Encoding: 7bit", "", "Hello"}));
}

// A display name with a dot is quoted and inner quotes are backslash-escaped, and a second To
// address is folded onto a line indented ten spaces. ptLow writes X-Priority: 5, and a return
// receipt writes Return-Receipt-To with the sender. Of the own headers, Subject and the folded
// Content-Type give way to the message's own and are removed from Headers, while X-Mailer is kept
// and written after X-Priority.
TEST_F(EncoderTest, AddressFieldsPriorityAndOwnHeaders) {
  fMessage.Sender()->SetName("J. Smith");
  fMessage.Recipients()->AddAddress("b@example.test", "B \"the\" one");
  fMessage.CC()->AddAddress("c@example.test", "C.");
  fMessage.BCC()->AddAddress("hidden@example.test", "Hidden");
  fMessage.SetPriority(ptLow);
  fMessage.SetReturnReceipt(true);
  fMessage.Headers()->SetText(
      "Subject: old\r\nX-Mailer: kept\r\nContent-Type: text/html;\r\n  charset=x\r\n");
  Lines lines = CrLfLines(Encode(fMessage));
  Lines head(lines.begin(), lines.begin() + 9);
  EXPECT_EQ(head, (Lines{"From:     \"J. Smith\" <me@example.test>", "To:       Someone <to@example.test>,",
                         "          \"B \\\"the\\\" one\" <b@example.test>",
                         "CC:       \"C.\" <c@example.test>", "Return-Receipt-To: <me@example.test>",
                         "X-Priority: 5", "X-Mailer: kept", "Subject:  Test", "Mime-Version: 1.0"}));
  // BCC addresses are never written.
  EXPECT_EQ(Encode(fMessage).find("hidden@example.test"), std::string::npos);
  EXPECT_EQ(testsupport::LinesOf(*fMessage.Headers()), (Lines{"X-Mailer: kept"}));
}

// The 300 characters break into lines of 65 plus a soft-break "=". Four such lines take 260,
// leaving 40 for the fifth.
TEST_F(EncoderTest, LongLinesAndLatin1GoQuotedPrintable) {
  fMessage.Body()->Add(std::string(300, 'w'));
  Lines body = BodyLines();
  // Index 5 is the transfer encoding, after From, To, Subject, Mime-Version and Content-Type.
  EXPECT_EQ(CrLfLines(Encode(fMessage))[5], "Content-Transfer-Encoding: quoted-printable");
  ASSERT_EQ(body.size(), 5u);
  EXPECT_EQ(body[0], std::string(65, 'w') + "=");
  EXPECT_EQ(body[4], std::string(40, 'w'));

  TmsMessage latin(nullptr);
  latin.Body()->Add("K\xF6ln");
  // The Latin-1 charset sets the label and sends the 0xF6 byte as =F6.
  latin.SetCharSet(csISO8859);
  Lines lines = CrLfLines(Encode(latin));
  EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
            (Lines{"Content-Type: text/plain; charset=\"iso-8859-1\"",
                   "Content-Transfer-Encoding: quoted-printable", "", "K=F6ln"}));
}

// A NUL byte in the text (a script's EmailText may hold one) cannot go as 7bit: the body goes
// quoted-printable and reads back with it.
TEST_F(EncoderTest, ANulByteMakesTheBodyQuotedPrintable) {
  // The explicit length keeps the NUL and the text after it, which the literal alone would cut
  // off.
  fMessage.Body()->Add(std::string("before\0after", 12));
  fMessage.Body()->Add("next line");
  const std::string encoded = Encode(fMessage);
  // The raw NUL never reaches the output; it is written as =00.
  EXPECT_EQ(encoded.find('\0'), std::string::npos);
  EXPECT_EQ(CrLfLines(encoded)[5], "Content-Transfer-Encoding: quoted-printable");
  EXPECT_EQ(BodyLines(), (Lines{"before=00after", "next line"}));
}

// The encoder writes lines starting with dots unchanged and leaves the body itself unchanged too.
TEST_F(EncoderTest, DotLinesAreLeftToTheTransport) {
  fMessage.Body()->SetText(".\r\n.x\r\n..\r\n");
  Lines body = BodyLines();
  EXPECT_EQ(body, (Lines{".", ".x", ".."}));
  EXPECT_EQ(testsupport::LinesOf(*fMessage.Body()), (Lines{".", ".x", ".."}));
}

// The 171 bytes are three 57-byte groups, each a full 76-character base64 line, between the blank
// line ending the part header and a blank line after the data. The empty attachment has only the
// two blank lines before the next boundary. The last line is the closing boundary ending in "--".
TEST_F(EncoderTest, Base64AttachmentLines) {
  Attach("a.bin", mailtest::BinaryBytes(57 * 3));
  Attach("empty.bin", "");
  Lines lines = BodyLines();
  auto first = std::find(lines.begin(), lines.end(), "Content-Disposition: attachment; filename=\"a.bin\"");
  ASSERT_NE(first, lines.end());
  EXPECT_EQ(*(first + 1), "");
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ((first + i)->size(), 76u);
  }
  EXPECT_EQ(*(first + 5), "");
  auto empty =
      std::find(lines.begin(), lines.end(), "Content-Disposition: attachment; filename=\"empty.bin\"");
  ASSERT_NE(empty, lines.end());
  EXPECT_EQ(*(empty + 1), "");
  EXPECT_EQ(*(empty + 2), "");
  EXPECT_EQ((empty + 3)->substr(0, 2), "--");
  EXPECT_EQ(lines.back().substr(lines.back().size() - 2), "--");
}

// A text attachment goes quoted-printable when it is line-oriented text (labelled UTF-8 when it holds
// characters beyond ASCII, also when one is cut by the end of a read block), as base64 otherwise.
TEST_F(EncoderTest, TextAttachmentsThatAreNotTextGoAsBase64) {
  // Builds 1 + 2n bytes past 70000, so some two-byte character straddles the end of the first read
  // block.
  std::string cut = "x";
  while (cut.size() < 70000) {
    cut += "\xC3\xA4";  // "ä", whose two bytes the first read block splits
  }
  // Valid UTF-8 beyond ASCII adds charset utf-8. A NUL, a lead byte cut at the very end, or
  // Latin-1 bytes that are not UTF-8 send the part as Base64 without a charset. The Latin-1
  // literal is split so that \xDF does not take the following e as a hex digit.
  const struct {
    std::string content;
    std::string type;
    std::string encoding;
  } cases[] = {
      {"plain\r\n", "Content-Type: text/plain; name=\"t.txt\"", "Quoted-Printable"},
      {cut, "Content-Type: text/plain; charset=\"utf-8\"; name=\"t.txt\"", "Quoted-Printable"},
      {"ends in \xC3\xA4", "Content-Type: text/plain; charset=\"utf-8\"; name=\"t.txt\"", "Quoted-Printable"},
      {std::string("zero\0byte", 9), "Content-Type: text/plain; name=\"t.txt\"", "Base64"},
      {"cut at the end \xC3", "Content-Type: text/plain; name=\"t.txt\"", "Base64"},
      {"Gr\xFC\xDF"
       "e",
       "Content-Type: text/plain; name=\"t.txt\"", "Base64"},
  };
  // Each case clears the attachments and body first, so only one attachment is present. The
  // encoding header must directly follow the type line.
  for (const auto& c : cases) {
    fMessage.Attachments()->Clear();
    fMessage.Body()->Clear();
    fMessage.Body()->Add("Body");
    Attach("t.txt", c.content);
    Lines lines = BodyLines();
    auto type = std::find(lines.begin(), lines.end(), c.type);
    ASSERT_NE(type, lines.end()) << c.content.substr(0, 20);
    EXPECT_EQ(*(type + 1), "Content-Transfer-Encoding: " + c.encoding) << c.content.substr(0, 20);
  }
}

// meUU writes no MIME headers and ends the message with the uuencoded attachment.
TEST_F(EncoderTest, UuencodedMessageReadByUudecode) {
  fMessage.SetEncoding(meUU);
  fMessage.Body()->Add("See the file.");
  const std::string bytes = mailtest::BinaryBytes(45);
  Attach("forty-five.bin", bytes);
  std::string text = Encode(fMessage);
  Lines lines = CrLfLines(text);
  EXPECT_EQ(text.find("Mime-Version"), std::string::npos);
  ASSERT_GE(lines.size(), 5u);
  // A full chunk, then the line of length 0 and "end".
  EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
            (Lines{"", "begin 600 forty-five.bin", EncodeUULine(bytes), "`", "end"}));
  // 45 bytes fill one line: the length character M (32 + 45), then 60 characters for 15 groups of
  // three bytes, 61 in all.
  EXPECT_EQ(lines[lines.size() - 3].size(), 61u);
  EXPECT_EQ(lines[lines.size() - 3][0], 'M');

  if (::access("/usr/bin/uudecode", X_OK) != 0) {
    OSTWICK_SKIP_WITHOUT_TOOL("uudecode (sharutils) is not installed");
  }
  // Round trip through uudecode for several lengths, including zero. out.bin is deleted first so a
  // previous size's output cannot pass.
  for (std::size_t size : {std::size_t{1000}, std::size_t{90}, std::size_t{0}}) {
    fMessage.Attachments()->GetItem(0)->SetContentBytes(mailtest::BinaryBytes(size));
    std::string file = fDir.Write("message.txt", Encode(fMessage));
    int status = -1;
    ::unlink(fDir.File("out.bin").c_str());
    testsupport::RunProgramOutput({"/usr/bin/uudecode", "-o", fDir.File("out.bin"), file}, &status);
    EXPECT_EQ(status, 0) << size;
    EXPECT_EQ(testsupport::ReadFile(fDir.File("out.bin")), mailtest::BinaryBytes(size)) << size;
  }
}

// Python's parser must see the CC address among the to addresses, the dot line undoubled, both
// attachments byte for byte by hex, and no defects.
TEST_F(EncoderTest, MixedMessageReadByPythonEmail) {
  if (!mailtest::HavePythonEmail()) {
    OSTWICK_SKIP_WITHOUT_TOOL("Python's email package is not available");
  }
  fMessage.Recipients()->AddAddress("second@example.test", "Second");
  fMessage.CC()->AddAddress("copy@example.test", "");
  fMessage.Body()->SetText("Body line one\r\n.x starts with a dot\r\n\r\nlast line\r\n");
  const std::string binary = mailtest::BinaryBytes(5000);
  const std::string text =
      "Text attachment = with an equals sign\nand caf\xE9\n" + std::string(120, 't') + "\n";
  Attach("data.bin", binary);
  // Text with an equals sign, a Latin-1 byte and a 120-character line still counts as
  // quoted-printable text.
  TmsAttItem* qp = Attach("notes.txt", text);
  ASSERT_EQ(qp->EncodingKind(), kEncodingQuotedPrintable);
  std::string file = fDir.Write("mixed.eml", Encode(fMessage));
  EXPECT_EQ(mailtest::PythonParse(file),
            (Lines{"subject=Test", "from=me@example.test", "to=to@example.test", "to=second@example.test",
                   "to=copy@example.test", "body=\"Body line one\\n.x starts with a dot\\n\\nlast line\\n\"",
                   "attachment=data.bin|application/octet-stream|" + mailtest::Hex(binary),
                   "attachment=notes.txt|text/plain|" + mailtest::Hex(text), "defects=0"}));
}

// An attachment named _alt.1.htm makes the message multipart/alternative, with the plain body as
// its text part.
TEST_F(EncoderTest, AlternativeAndGroupedMessagesReadByPythonEmail) {
  if (!mailtest::HavePythonEmail()) {
    OSTWICK_SKIP_WITHOUT_TOOL("Python's email package is not available");
  }
  fMessage.Body()->Add("Plain version");
  Attach("_alt.1.htm", "<p>HTML version</p>\r\n");
  std::string file = fDir.Write("alternative.eml", Encode(fMessage));
  Lines parsed = mailtest::PythonParse(file);
  EXPECT_NE(std::find(parsed.begin(), parsed.end(), "body=\"Plain version\\n\""), parsed.end());
  EXPECT_NE(std::find(parsed.begin(), parsed.end(), "defects=0"), parsed.end());
  EXPECT_NE(testsupport::ReadFile(file).find("Content-Type: multipart/alternative; boundary="),
            std::string::npos);

  // An alternative group first, then an ordinary attachment: the group is a part of its own.
  Attach("report.pdf", "%PDF-1.4 not really");
  file = fDir.Write("grouped.eml", Encode(fMessage));
  parsed = mailtest::PythonParse(file);
  EXPECT_NE(std::find(parsed.begin(), parsed.end(), "body=\"Plain version\\n\""), parsed.end());
  EXPECT_NE(std::find(parsed.begin(), parsed.end(),
                      "attachment=report.pdf|application/pdf|" + mailtest::Hex("%PDF-1.4 not really")),
            parsed.end());
  EXPECT_NE(std::find(parsed.begin(), parsed.end(), "defects=0"), parsed.end());
}

// A lone attachment with no body makes the whole message a single image/png part, whose body is
// one base64 line of the seven bytes.
TEST_F(EncoderTest, SinglePartsAndTypesWithoutAttachments) {
  Attach("picture.png", "PNGDATA");
  Lines lines = BodyLines();
  Lines all = CrLfLines(Encode(fMessage));
  EXPECT_NE(std::find(all.begin(), all.end(), "Content-Type: image/png; name=\"picture.png\""), all.end());
  EXPECT_EQ(lines, (Lines{EncodeBase64Block("PNGDATA")}));

  // An explicit text/html content type keeps the us-ascii charset and 7bit.
  TmsMessage html(nullptr);
  html.Body()->Add("<p>hi</p>");
  html.SetContentType("text/html");
  Lines htmlLines = CrLfLines(Encode(html));
  EXPECT_EQ(Lines(htmlLines.end() - 4, htmlLines.end()),
            (Lines{"Content-Type: text/html; charset=\"us-ascii\"", "Content-Transfer-Encoding: 7bit", "",
                   "<p>hi</p>"}));
}

}  // namespace
