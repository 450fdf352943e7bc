// The message encoder: headers, then the plain body, a single part, a multipart body or the uuencoded
// body. Attachment contents are read from their streams in blocks and written in blocks, never held
// twice and never handled byte by byte on the way out.
#include <cstring>
#include <random>

#include "framework/rtl/SysUtils.h"
#include "network/mail/MailHeaderText.h"
#include "network/mail/MsMime.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsPars.h"
#include "network/mail/MsUUCode.h"
#include "platform/core/Check.h"

namespace {

constexpr std::size_t kLongLine = 256;
constexpr std::size_t kBase64Block = 57 * 1024;  // whole base64 lines per read
constexpr std::size_t kUUBlock = kUULineBytes * 1024;
constexpr std::size_t kTextBlock = 64 * 1024;

const char* const kOwnFields[] = {
    "From",    "To",           "CC",           "BCC",        "Return-Receipt-To",        "X-Priority",
    "Subject", "Mime-Version", "Content-Type", "X-Encoding", "Content-Transfer-Encoding"};

std::string KindName(int kind) {
  switch (kind) {
    case kEncodingBase64:
      return "Base64";
    case kEncodingQuotedPrintable:
      return "Quoted-Printable";
    default:
      return "7bit";
  }
}

std::string QuotedName(const std::string& name) {
  return DisplayNameText(name);
}

// An address inside "<>" and in the envelope: on one line.
std::string AddressText(const std::string& address) {
  return OneLineText(address);
}

std::string LowerPart(const TmsAttItem& item) {
  return LowerCase(MailFileNamePart(item.FileName()));
}

bool IsAlternativeName(const TmsAttItem& item) {
  return LowerPart(item).rfind("_alt.", 0) == 0;
}

// Reads the stream from its beginning in blocks of `block` bytes (the last may be shorter).
template <class Fn>
void ForEachBlock(TStream& stream, std::size_t block, Fn fn) {
  stream.SetPosition(0);
  std::string buffer(block, '\0');
  for (;;) {
    std::int64_t n = stream.Read(buffer.data(), static_cast<std::int64_t>(block));
    if (n <= 0) {
      break;
    }
    fn(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    if (static_cast<std::size_t>(n) < block) {
      break;
    }
  }
}

// What a text attachment's bytes are: plain ASCII, UTF-8 with other characters, or not line-oriented text
// at all (a zero byte, or bytes that are not UTF-8, such as UTF-16 or another character set).
enum class TextNature { Ascii, Utf8, NotText };

TextNature NatureOf(TStream& content) {
  bool ascii = true;
  std::string carry;  // the start of a UTF-8 sequence cut by the end of a block
  bool text = true;
  ForEachBlock(content, kTextBlock, [&](std::string_view block) {
    if (!text) {
      return;
    }
    if (std::memchr(block.data(), 0, block.size()) != nullptr) {
      text = false;
      return;
    }
    if (carry.empty() && IsAsciiText(block)) {
      return;
    }
    ascii = false;
    std::string joined = carry + std::string(block);
    std::size_t cut = joined.size();
    for (std::size_t back = 1; back <= 3 && back <= joined.size(); ++back) {
      const auto c = static_cast<unsigned char>(joined[joined.size() - back]);
      if ((c & 0xC0) != 0x80) {
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        cut = length > back ? joined.size() - back : joined.size();  // keep only a cut character back
        break;
      }
    }
    carry = joined.substr(cut);
    text = IsUtf8Text(std::string_view(joined).substr(0, cut));
  });
  if (!carry.empty()) {
    text = false;
  }
  return !text ? TextNature::NotText : ascii ? TextNature::Ascii : TextNature::Utf8;
}

}  // namespace

std::string NewBoundary() {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 8);
  std::string boundary;
  for (int i = 0; i < 8; ++i) {
    boundary += static_cast<char>('0' + digit(generator));
  }
  return boundary;
}

TmsMessageEncoder::TmsMessageEncoder(TmsMessage* message) : fMessage(message) {
  OSTWICK_CHECK(fMessage != nullptr, "an encoder is made for a message");
  const TStringList& body = *message->Body();
  bool utf8 = true;
  for (int i = 0; i < body.Count(); ++i) {
    // A NUL byte cannot travel as 7bit text: a line that holds one goes quoted-printable, as a long one.
    if (body[i].size() >= kLongLine || body[i].find('\0') != std::string::npos) {
      fLongLines = true;
    }
    if (!IsAsciiText(body[i])) {
      fEightBit = true;
      utf8 = utf8 && IsUtf8Text(body[i]);
    }
  }
  fBodyCharset = utf8 ? "utf-8" : "windows-1252";
}

void TmsMessageEncoder::PutLine(const std::string& text) {
  std::string line = text + "\r\n";
  fStream->WriteBuffer(line.data(), static_cast<std::int64_t>(line.size()));
}

void TmsMessageEncoder::PutBytes(const std::string& bytes) {
  fStream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TmsMessageEncoder::Encode() {
  OSTWICK_CHECK(fStream != nullptr, "an encoder is given its stream before it encodes");
  WriteHeaders();
  if (fMessage->Encoding() == meUU) {
    WriteUUBody();
    return;
  }
  std::string type = fMessage->ContentType();
  if (fMessage->Attachments()->GetCount() == 0) {
    // Without attachments every type is written as a text body; a text type of its own is kept.
    WritePlainBody(type.rfind("text/", 0) == 0 ? type : "text/plain");
  } else if (type == "multipart/mixed") {
    WriteMultipart(false);
  } else if (type == "multipart/alternative") {
    WriteMultipart(true);
  } else {
    WriteSinglePart();
  }
}

void TmsMessageEncoder::WriteHeaders() {
  const TmsMailAddress& sender = *fMessage->Sender();
  PutLine("From:     " + QuotedName(sender.Name()) + " <" + AddressText(sender.Address()) + ">");
  WriteAddressField("To:", *fMessage->Recipients());
  WriteAddressField("CC:", *fMessage->CC());
  if (fMessage->ReturnReceipt()) {
    PutLine("Return-Receipt-To: <" + AddressText(sender.Address()) + ">");
  }
  if (fMessage->Priority() == ptLow) {
    PutLine("X-Priority: 5");
  } else if (fMessage->Priority() == ptHigh) {
    PutLine("X-Priority: 1");
  }
  TmsHeaders& headers = *fMessage->Headers();
  for (const char* field : kOwnFields) {
    for (int before = headers.Count() + 1; headers.Count() < before;) {
      before = headers.Count();
      headers.DeleteField(field);
    }
  }
  for (int i = 0; i < headers.Count(); ++i) {
    PutLine(OneLineText(headers[i]));
  }
  if (!fMessage->Subject().empty()) {
    PutLine("Subject:  " + HeaderValueText(fMessage->Subject()));
  }
  if (fMessage->Encoding() == meMIME) {
    PutLine("Mime-Version: 1.0");
  }
}

void TmsMessageEncoder::WriteAddressField(const std::string& field, const TmsAddressList& list) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const TmsMailAddress& a = *list.GetItem(i);
    std::string start = i == 0 ? field + std::string(10 - field.size(), ' ') : std::string(10, ' ');
    bool last = i + 1 == list.GetCount();
    PutLine(start + QuotedName(a.Name()) + " <" + AddressText(a.Address()) + (last ? ">" : ">,"));
  }
}

void TmsMessageEncoder::WriteTextPartHeaders(const std::string& type) {
  if (fMessage->CharSet() == csISO8859) {
    PutLine("Content-Type: " + type + "; charset=\"iso-8859-1\"");
    PutLine("Content-Transfer-Encoding: quoted-printable");
    return;
  }
  if (fEightBit) {
    // Text that is not ASCII is labelled with its own character set and travels quoted-printable.
    PutLine("Content-Type: " + type + "; charset=\"" + fBodyCharset + "\"");
    PutLine("Content-Transfer-Encoding: quoted-printable");
    return;
  }
  PutLine("Content-Type: " + type + "; charset=\"us-ascii\"");
  PutLine(fLongLines ? "Content-Transfer-Encoding: quoted-printable" : "Content-Transfer-Encoding: 7bit");
}

void TmsMessageEncoder::WriteBodyLines() {
  const TStringList& body = *fMessage->Body();
  if (fMessage->CharSet() != csISO8859 && !fLongLines && !fEightBit) {
    for (int i = 0; i < body.Count(); ++i) {
      PutLine(body[i]);
    }
    return;
  }
  QuotedPrintableEncoder encoder([this](const std::string& line) { PutLine(line); });
  for (int i = 0; i < body.Count(); ++i) {
    encoder.Write(body[i].data(), body[i].size());
    encoder.Write("\r\n", 2);
  }
  encoder.Finish();
}

void TmsMessageEncoder::WritePlainBody(const std::string& type) {
  WriteTextPartHeaders(type);
  PutLine("");
  WriteBodyLines();
}

void TmsMessageEncoder::WriteSinglePart() {
  const TmsAttItem& item = *fMessage->Attachments()->GetItem(0);
  std::string part = MailFileNamePart(item.FileName());
  std::string lower = LowerCase(part);
  bool html = lower == "_htmbody.htm";
  bool rtf = lower == "_rtfbody.rtf";
  const PartForm form = FormOf(item);
  if (html || rtf) {
    PutLine((html ? "Content-Type: text/html" : "Content-Type: text/rtf") + form.charset);
  } else {
    PutLine("Content-Type: " + item.ContentType() + form.charset + "; " + ParameterText("name", part));
  }
  PutLine("Content-Transfer-Encoding: " + KindName(form.kind));
  if (!html && !rtf) {
    PutLine("Content-Disposition: attachment; " + ParameterText("filename", part));
  }
  PutLine("");
  WriteContent(item, form.kind);
}

// Text attachments (quoted-printable) that are not line-oriented text go as base64, unchanged: quoted-
// printable would make every CR and LF byte a line end (a UTF-16 text has such bytes inside its
// characters) and cannot carry a zero byte. Text with characters beyond ASCII is labelled UTF-8.
TmsMessageEncoder::PartForm TmsMessageEncoder::FormOf(const TmsAttItem& item) {
  PartForm form{item.EncodingKind(), ""};
  if (form.kind != kEncodingQuotedPrintable) {
    return form;
  }
  switch (NatureOf(const_cast<TmsAttItem&>(item).Content())) {
    case TextNature::Ascii:
      break;
    case TextNature::Utf8:
      form.charset = "; charset=\"utf-8\"";
      break;
    case TextNature::NotText:
      form.kind = kEncodingBase64;
      break;
  }
  return form;
}

int TmsMessageEncoder::WritePartHeaders(const TmsAttItem& item, bool withName) {
  std::string part = MailFileNamePart(item.FileName());
  const PartForm form = FormOf(item);
  PutLine("Content-Type: " + item.ContentType() + form.charset +
          (withName ? "; " + ParameterText("name", part) : ""));
  PutLine("Content-Transfer-Encoding: " + KindName(form.kind));
  if (withName) {
    PutLine("Content-Disposition: attachment; " + ParameterText("filename", part));
  }
  PutLine("");
  return form.kind;
}

void TmsMessageEncoder::WriteMultipart(bool alternative) {
  const TmsAttList& attachments = *fMessage->Attachments();
  bool bodyEmpty = fMessage->Body()->Count() == 0;
  bool htmlBody = false;
  bool rtfBody = false;
  if (attachments.GetCount() > 0 && bodyEmpty) {
    htmlBody = LowerPart(*attachments.GetItem(0)) == "_htmbody.htm";
    rtfBody = LowerPart(*attachments.GetItem(0)) == "_rtfbody.rtf";
  }
  std::string outer = NewBoundary();
  std::string inner;
  std::string current = outer;
  PutLine("Content-Type: " + fMessage->ContentType() + "; boundary=\"" + outer + "\"");
  PutLine("");
  PutLine("This is a multipart message in MIME format");
  PutLine("");
  PutLine("--" + outer);
  bool group = attachments.GetCount() > 0 && IsAlternativeName(*attachments.GetItem(0));
  if (group && !alternative) {
    inner = NewBoundary();
    current = inner;
    PutLine("Content-Type:  multipart/alternative; boundary=\"" + inner + "\"");
    PutLine("Content-Transfer-Encoding: 7bit");
    PutLine("");
    PutLine("--" + inner);
  }
  if (!bodyEmpty) {
    WriteTextPartHeaders("text/plain");
    PutLine("");
    WriteBodyLines();
    PutLine("");
    PutLine("--" + current);
  }
  for (int i = 0; i < attachments.GetCount(); ++i) {
    const TmsAttItem& item = *attachments.GetItem(i);
    if (i > 0) {
      // The empty line after the previous content already ends it: the boundary follows directly, so
      // that the content keeps its own last line end and gains none.
      PutLine("--" + current);
      htmlBody = rtfBody = false;
    }
    const int kind = WritePartHeaders(item, !(alternative || group || htmlBody || rtfBody));
    WriteContent(item, kind);
    PutLine("");
    if (i + 1 == attachments.GetCount()) {
      PutLine("--" + current + "--");
    } else if (group && !alternative && !IsAlternativeName(*attachments.GetItem(i + 1))) {
      group = false;
      PutLine("--" + inner + "--");
      current = outer;
    }
  }
}

void TmsMessageEncoder::WriteContent(const TmsAttItem& item, int kind) {
  TStream& content = const_cast<TmsAttItem&>(item).Content();
  switch (kind) {
    case kEncodingBase64: {
      std::string lines;
      ForEachBlock(content, kBase64Block, [&](std::string_view block) {
        lines.clear();
        AppendBase64Lines(block, lines);
        PutBytes(lines);
      });
      break;
    }
    case kEncodingQuotedPrintable: {
      QuotedPrintableEncoder encoder([this](const std::string& line) { PutLine(line); });
      ForEachBlock(content, kTextBlock,
                   [&](std::string_view block) { encoder.Write(block.data(), block.size()); });
      encoder.Finish();
      break;
    }
    default: {
      // Text lines written as they are, each ended by CR LF.
      std::string pending;
      bool afterCR = false;
      ForEachBlock(content, kTextBlock, [&](std::string_view block) {
        std::string out;
        std::size_t i = afterCR && !block.empty() && block[0] == '\n' ? 1 : 0;
        afterCR = false;
        while (i < block.size()) {
          std::size_t end = block.find_first_of("\r\n", i);
          if (end == std::string_view::npos) {
            pending.append(block.substr(i));
            break;
          }
          out += pending;
          out.append(block.substr(i, end - i));
          out += "\r\n";
          pending.clear();
          if (block[end] == '\r') {
            if (end + 1 == block.size()) {
              afterCR = true;
            } else if (block[end + 1] == '\n') {
              ++end;
            }
          }
          i = end + 1;
        }
        PutBytes(out);
      });
      if (!pending.empty()) {
        PutLine(pending);
      }
      break;
    }
  }
}

void TmsMessageEncoder::WriteUUBody() {
  PutLine("");
  const TStringList& body = *fMessage->Body();
  for (int i = 0; i < body.Count(); ++i) {
    PutLine(body[i]);
  }
  const TmsAttList& attachments = *fMessage->Attachments();
  for (int a = 0; a < attachments.GetCount(); ++a) {
    TmsAttItem& item = *attachments.GetItem(a);
    PutLine("");
    PutLine("begin 600 " + OneLineText(MailFileNamePart(item.FileName())));
    std::string lines;
    ForEachBlock(item.Content(), kUUBlock, [&](std::string_view block) {
      lines.clear();
      for (std::size_t at = 0; at < block.size(); at += kUULineBytes) {
        std::string_view chunk = block.substr(at, kUULineBytes);
        lines += EncodeUULine(chunk);
        lines += "\r\n";
      }
      PutBytes(lines);
    });
    // The line of length 0 ends the data; an empty final chunk gets no line of its own, which uudecode
    // would take for the end and then miss "end" after it.
    PutLine("`");
    PutLine("end");
  }
}
