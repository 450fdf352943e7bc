// The message encoder: headers, then the plain body, a single part, a multipart body or the uuencoded
// body. Attachment contents are read from their streams in blocks and written in blocks, never held
// twice and never handled byte by byte on the way out.
#include <random>

#include "framework/rtl/SysUtils.h"
#include "network/MsMime.h"
#include "network/MsMsg.h"
#include "network/MsPars.h"
#include "network/MsUUCode.h"

namespace {

// A body line of this length or longer sets fLongLines in the constructor, which turns a us-ascii
// text part into quoted-printable.
constexpr std::size_t kLongLine = 256;
// 57 is a multiple of 3, and 57 bytes make 76 base64 characters, so every full block encodes
// without padding and carries no bytes into the next one.
constexpr std::size_t kBase64Block = 57 * 1024;  // whole base64 lines per read
// This is a whole number of UU lines, so every block but the last splits into full lines and only
// the final chunk can be shorter.
constexpr std::size_t kUUBlock = kUULineBytes * 1024;
constexpr std::size_t kTextBlock = 64 * 1024;

// These are fields the encoder writes itself or leaves out. WriteHeaders deletes them from the
// message's own header list before copying the rest, so none appears twice. BCC and X-Encoding are
// deleted and never written.
const char* const kOwnFields[] = {
    "From",    "To",           "CC",           "BCC",        "Return-Receipt-To",        "X-Priority",
    "Subject", "Mime-Version", "Content-Type", "X-Encoding", "Content-Transfer-Encoding"};

// Every kind other than base64 and quoted-printable is named 7bit, matching WriteContent, which
// writes such content as plain lines.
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

// A display name with a full stop and no double quote is written inside double quotes.
std::string QuotedName(const std::string& name) {
  if (name.find('.') != std::string::npos && name.find('"') == std::string::npos) {
    return "\"" + name + "\"";
  }
  return name;
}

// The name part is lower-cased, so "_ALT.TXT" and "_HtmBody.htm" match the lower-case names the
// part writers test for.
std::string LowerPart(const TmsAttItem& item) {
  return LowerCase(MailFileNamePart(item.FileName()));
}

bool IsAlternativeName(const TmsAttItem& item) {
  return LowerPart(item).rfind("_alt.", 0) == 0;
}

// Reads the stream from its beginning in blocks of `block` bytes (the last may be shorter).
template <class Fn>
void ForEachBlock(TStream& stream, std::size_t block, Fn fn) {
  // The content is always read from its start, whatever earlier reads did, and is left at its end.
  stream.SetPosition(0);
  std::string buffer(block, '\0');
  for (;;) {
    std::int64_t n = stream.Read(buffer.data(), static_cast<std::int64_t>(block));
    // A read of zero or less ends the loop at once, so an empty stream never calls fn.
    if (n <= 0) {
      break;
    }
    fn(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    // A short read is taken as the end, so no further Read follows a final partial block.
    if (static_cast<std::size_t>(n) < block) {
      break;
    }
  }
}

}  // namespace

std::string NewBoundary() {
  // The generator is seeded once per process; each boundary is eight characters, each a digit from
  // 0 to 8.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 8);
  std::string boundary;
  for (int i = 0; i < 8; ++i) {
    boundary += static_cast<char>('0' + digit(generator));
  }
  return boundary;
}

// fLongLines is decided once, from the body as it stands when the encoder is built.
TmsMessageEncoder::TmsMessageEncoder(TmsMessage* message) : fMessage(message) {
  const TStringList& body = *message->Body();
  for (int i = 0; i < body.Count(); ++i) {
    if (body[i].size() >= kLongLine) {
      fLongLines = true;
      break;
    }
  }
}

void TmsMessageEncoder::PutLine(const std::string& text) {
  std::string line = text + "\r\n";
  fStream->WriteBuffer(line.data(), static_cast<std::int64_t>(line.size()));
}

void TmsMessageEncoder::PutBytes(const std::string& bytes) {
  fStream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TmsMessageEncoder::Encode() {
  // Headers always come first. A uuencoded message then writes its body and attachments with no
  // MIME parts and ignores the content type.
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
    // Any other type with attachments becomes a single part made from the first attachment alone,
    // and the body lines are not written.
    WriteSinglePart();
  }
}

void TmsMessageEncoder::WriteHeaders() {
  const TmsMailAddress& sender = *fMessage->Sender();
  // Field names are padded to ten columns here and in WriteAddressField, so every address lines
  // up.
  PutLine("From:     " + QuotedName(sender.Name()) + " <" + sender.Address() + ">");
  WriteAddressField("To:", *fMessage->Recipients());
  WriteAddressField("CC:", *fMessage->CC());
  if (fMessage->ReturnReceipt()) {
    PutLine("Return-Receipt-To: <" + sender.Address() + ">");
  }
  if (fMessage->Priority() == ptLow) {
    PutLine("X-Priority: 5");
  } else if (fMessage->Priority() == ptHigh) {
    PutLine("X-Priority: 1");
  }
  TmsHeaders& headers = *fMessage->Headers();
  for (const char* field : kOwnFields) {
    // DeleteField is called until a call leaves the count unchanged, so every copy of the field is
    // removed however many one call takes. This changes the message's own header list.
    for (int before = headers.Count() + 1; headers.Count() < before;) {
      before = headers.Count();
      headers.DeleteField(field);
    }
  }
  for (int i = 0; i < headers.Count(); ++i) {
    PutLine(headers[i]);
  }
  if (!fMessage->Subject().empty()) {
    PutLine("Subject:  " + fMessage->Subject());
  }
  if (fMessage->Encoding() == meMIME) {
    PutLine("Mime-Version: 1.0");
  }
}

void TmsMessageEncoder::WriteAddressField(const std::string& field, const TmsAddressList& list) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const TmsMailAddress& a = *list.GetItem(i);
    // The first address gets the field name padded to ten characters ("To:" plus seven blanks),
    // and later ones get ten blanks. All but the last end with a comma, and an empty list writes
    // no line.
    std::string start = i == 0 ? field + std::string(10 - field.size(), ' ') : std::string(10, ' ');
    bool last = i + 1 == list.GetCount();
    PutLine(start + QuotedName(a.Name()) + " <" + a.Address() + (last ? ">" : ">,"));
  }
}

// iso-8859-1 is always quoted-printable; us-ascii is quoted-printable only when some body line
// reached kLongLine, the same choice WriteBodyLines makes.
void TmsMessageEncoder::WriteTextPartHeaders(const std::string& type) {
  if (fMessage->CharSet() == csISO8859) {
    PutLine("Content-Type: " + type + "; charset=\"iso-8859-1\"");
    PutLine("Content-Transfer-Encoding: quoted-printable");
    return;
  }
  PutLine("Content-Type: " + type + "; charset=\"us-ascii\"");
  PutLine(fLongLines ? "Content-Transfer-Encoding: quoted-printable" : "Content-Transfer-Encoding: 7bit");
}

void TmsMessageEncoder::WriteBodyLines() {
  const TStringList& body = *fMessage->Body();
  if (fMessage->CharSet() != csISO8859 && !fLongLines) {
    for (int i = 0; i < body.Count(); ++i) {
      PutLine(body[i]);
    }
    return;
  }
  // Each line is fed together with its CR LF as data, so the encoder sees the breaks and hands
  // finished lines back to PutLine; Finish flushes the last one.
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
  // Only these two exact names, compared in lower case, make the attachment the HTML or RTF body,
  // written without a file name or disposition.
  bool html = lower == "_htmbody.htm";
  bool rtf = lower == "_rtfbody.rtf";
  if (html || rtf) {
    PutLine(html ? "Content-Type: text/html" : "Content-Type: text/rtf");
  } else {
    PutLine("Content-Type: " + item.ContentType() + "; name=\"" + part + "\"");
  }
  PutLine("Content-Transfer-Encoding: " + KindName(item.EncodingKind()));
  if (!html && !rtf) {
    PutLine("Content-Disposition: attachment; filename=\"" + part + "\"");
  }
  PutLine("");
  WriteContent(item);
}

void TmsMessageEncoder::WritePartHeaders(const TmsAttItem& item, bool withName) {
  std::string part = MailFileNamePart(item.FileName());
  PutLine("Content-Type: " + item.ContentType() + (withName ? "; name=\"" + part + "\"" : ""));
  PutLine("Content-Transfer-Encoding: " + KindName(item.EncodingKind()));
  if (withName) {
    PutLine("Content-Disposition: attachment; filename=\"" + part + "\"");
  }
  PutLine("");
}

void TmsMessageEncoder::WriteMultipart(bool alternative) {
  const TmsAttList& attachments = *fMessage->Attachments();
  bool bodyEmpty = fMessage->Body()->Count() == 0;
  bool htmlBody = false;
  bool rtfBody = false;
  // A first attachment can stand for an HTML or RTF body only when the message has no body lines.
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
  // In a mixed message, a first attachment whose name begins "_alt." opens a nested
  // multipart/alternative group under its own boundary, and current names the boundary that parts
  // go under. For example, body lines plus "_alt.txt", "_alt.htm" and "pic.png" put the body and
  // both _alt parts under the inner boundary, then "--inner--", then pic.png under the outer
  // boundary and "--outer--".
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
    // Parts of an alternative message, parts of an _alt group, and a first attachment taken as the
    // HTML or RTF body go without name and disposition.
    WritePartHeaders(item, !(alternative || group || htmlBody || rtfBody));
    WriteContent(item);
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

void TmsMessageEncoder::WriteContent(const TmsAttItem& item) {
  // Reading moves the content stream's position, so the item is used as non-const here.
  TStream& content = const_cast<TmsAttItem&>(item).Content();
  switch (item.EncodingKind()) {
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
      // One encoder serves every block, so a line split across two blocks is encoded as one line.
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
        // A CR that ended the previous block and an LF that starts this one form a single CR LF,
        // so the LF is skipped instead of ending an empty line.
        std::size_t i = afterCR && !block.empty() && block[0] == '\n' ? 1 : 0;
        afterCR = false;
        while (i < block.size()) {
          std::size_t end = block.find_first_of("\r\n", i);
          if (end == std::string_view::npos) {
            // Text after the block's last line end waits in pending and is put before the first
            // line of the next block.
            pending.append(block.substr(i));
            break;
          }
          out += pending;
          out.append(block.substr(i, end - i));
          out += "\r\n";
          pending.clear();
          // CR LF, a lone LF and a lone CR each end one line, which is written as CR LF; for
          // example "a\r\rb\n" gives "a", "" and "b".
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
      // A last line without a line end still gets one; empty content writes nothing.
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
    PutLine("begin 600 " + MailFileNamePart(item.FileName()));
    std::string lines;
    ForEachBlock(item.Content(), kUUBlock, [&](std::string_view block) {
      lines.clear();
      // Each kUULineBytes bytes become one encoded line; only the last chunk of the last block may
      // be shorter.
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
