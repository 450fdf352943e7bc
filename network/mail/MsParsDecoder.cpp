// The message decoder. The text is read line by line; MIME messages are taken apart by their boundaries,
// other messages are body lines with uuencoded files among them. The line end in front of a boundary
// line belongs to the boundary, so a part's content ends with its last line's text.
#include "framework/rtl/SysUtils.h"
#include "network/mail/MsMime.h"
#include "network/mail/MsMsg.h"
#include "network/mail/MsPars.h"
#include "network/mail/MsUUCode.h"
#include "network/mail/MsUtils.h"
#include "platform/core/Check.h"

namespace {

// How a part's content ended: before a boundary line the last line end belongs to the boundary and
// is dropped, while at the end of the text it is kept as content.
enum class ContentEnd { Boundary, EndOfText };

// Boundary comparisons use this, so a boundary line with trailing blanks or tabs, such as
// "--12345678 \t", still matches "--12345678".
std::string TrimRightBlanks(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
    line.pop_back();
  }
  return line;
}

// An empty prefix always matches; a line shorter than the prefix never does, since compare then
// takes the whole line.
bool BeginsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

// Decodes the content lines of one part into an item, by its kind.
class ContentWriter {
 public:
  // The quoted-printable decoder writes into the item's content stream, so every kind of line
  // lands in the same stream.
  ContentWriter(TmsAttItem& item, int kind, bool uu)
      : fItem(item), fKind(kind), fUU(uu), fQP(item.Content()) {}

  // For seven-bit content the CR LF is written in front of each line after the first, never after
  // the last; Finish decides on the final one. Lines "a", "b" become "a\r\nb", and "a\r\nb\r\n" at
  // the end of the text.
  void Line(const std::string& line) {
    switch (fKind) {
      case kEncodingBase64:
        DecodedLine(line);
        break;
      case kEncodingQuotedPrintable:
        fQP.DecodeLine(line);
        break;
      default:
        if (fPendingBreak) {
          Write("\r\n");
        }
        Write(line);
        fPendingBreak = true;
        break;
    }
  }

  // The same keep choice is handed to the quoted-printable decoder. The position is set back to 0
  // so that later readers of the content start at its first byte.
  void Finish(ContentEnd end) {
    bool keep = end == ContentEnd::EndOfText;
    fQP.Finish(keep);
    if (fPendingBreak && keep) {
      Write("\r\n");
    }
    fItem.Content().SetPosition(0);
  }

 private:
  // Empty lines carry no data. In uuencoded content the begin line, the "`" line and "end" are
  // framing, so only data lines reach DecodeUULine.
  void DecodedLine(const std::string& line) {
    if (line.empty()) {
      return;
    }
    if (!fUU) {
      Write(DecodeBase64Block(line));
    } else if (!IsUUBegin(line) && line != "`" && !SameText(line, "end")) {
      Write(DecodeUULine(line));
    }
  }

  void Write(const std::string& bytes) {
    fItem.Content().WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }

  TmsAttItem& fItem;
  int fKind;
  bool fUU;
  QuotedPrintableDecoder fQP;
  bool fPendingBreak = false;
};

// The kind is what the item stores. For x-uue content uu marks that the kind means uuencoded data,
// so code that wants real base64 checks kind and !uu together.
struct TransferEncoding {
  int kind = kEncodingSevenBit;
  bool uu = false;
  bool quotedPrintable = false;
};

// The field is trimmed and lowercased. "x-uue" is matched as a prefix, so "x-uuencode" counts too.
// Any other value, or a missing field, gives seven bit.
TransferEncoding EncodingOf(const TmsHeaders& headers) {
  std::string cte = LowerCase(Trim(headers.GetFieldValue("Content-Transfer-Encoding")));
  TransferEncoding e;
  if (cte == "base64") {
    e.kind = kEncodingBase64;
  } else if (cte.rfind("x-uue", 0) == 0) {
    e.kind = kEncodingBase64;
    e.uu = true;
  } else if (cte == "quoted-printable") {
    e.kind = kEncodingQuotedPrintable;
    e.quotedPrintable = true;
  }
  return e;
}

}  // namespace

// ---- TmsCustomDecoder ----------------------------------------------------------------------------------

TmsCustomDecoder::TmsCustomDecoder(TStream& input) {
  // The whole input is loaded once. This lets DecodeTextBody Reset to the start and lets
  // ExplainError attach the complete text.
  fLines.LoadText(input);
}

// The list is cleared first. The empty line that ends the block is consumed, and a line read when
// Eof reports the end is not added.
void TmsCustomDecoder::ReadHeaderBlock(TmsHeaders& list) {
  list.Clear();
  for (;;) {
    std::string line = fLines.ReadLine();
    if (fLines.Eof() || line.empty()) {
      return;
    }
    if (line == kEndOfLines) {
      throw EMessageParserError(kSUnableToRetrieveHeaders);
    }
    list.Add(line);
  }
}

// ---- TmsMessageDecoder ---------------------------------------------------------------------------------

void TmsMessageDecoder::ReadHeaders() {
  fMessage->ReadHeaders(fTopHeaders);
}

int TmsMessageDecoder::AttachmentCount() const {
  return fMessage->Attachments()->GetCount();
}

void TmsMessageDecoder::AddAttachment(std::unique_ptr<TmsAttItem> item) {
  fMessage->Attachments()->Add(item.release());
}

// The message is cleared so that nothing from an earlier decode survives. The header block is read
// outside the try, so an error there reaches the caller instead of being explained in the body. A
// MIME-Version whose first word is not "1.0", or a missing one, means a plain message.
void TmsMessageDecoder::Decode() {
  OSTWICK_CHECK(fMessage != nullptr, "a decoder is given its message before it decodes");
  fMessage->Clear();
  ReadHeaderBlock(fTopHeaders);
  ReadHeaders();
  try {
    if (FirstWord(fTopHeaders.GetFieldValue("MIME-VERSION")) != "1.0") {
      DecodePlain();
    } else {
      DecodeByContentType();
    }
  } catch (const EMessageParserError& e) {
    ExplainError(e.Message());
  }
}

// Alternative is tested before the general multipart. A type with no "text/" goes to a single
// attachment, as does a text type with a name parameter: "application/pdf" and "text/plain;
// name=a.txt" both become attachments. A missing type gives a text body.
void TmsMessageDecoder::DecodeByContentType() {
  std::string type = fTopHeaders.GetFieldValue("Content-type");
  std::string lower = LowerCase(type);
  if (lower.find("multipart/alternative") != std::string::npos) {
    fAlternative = true;
    DecodeMultipart();
  } else if (lower.find("multipart") != std::string::npos) {
    DecodeMultipart();
  } else if (!lower.empty() && lower.find("text/") == std::string::npos) {
    DecodeSingleAttachment();
  } else if (!GetHeaderParam("name", type).empty()) {
    DecodeSingleAttachment();
  } else {
    DecodeTextBody();
  }
}

// Reads lines up to one equal to the boundary (or, when not exact, beginning with it); blanks at the end
// of a line do not count.
void TmsMessageDecoder::SkipTo(const std::string& boundary, bool exact, const char* missing,
                               std::string& found) {
  // The end of the text throws the given message. In the non-exact mode "--b--" also matches
  // "--b", and found holds the trimmed line so the caller can tell them apart.
  for (;;) {
    std::string line = TrimRightBlanks(fLines.ReadLine());
    if (fLines.Eof()) {
      throw EMessageParserError(missing);
    }
    if (exact ? line == boundary : BeginsWith(line, boundary)) {
      found = line;
      return;
    }
  }
}

// The boundary parameter gets the "--" prefix, so boundary="12345678" is searched as "--12345678".
// The preamble lines before it are skipped.
void TmsMessageDecoder::DecodeMultipart() {
  fBoundary = "--" + GetHeaderParam("Boundary", fTopHeaders.GetFieldValue("Content-Type"));
  std::string found;
  SkipTo(fBoundary, true, kSNoBoundary, found);
  FirstPart first = DecodeFirstPart();
  if (first != FirstPart::BodyOnly) {
    DecodeRemainingParts(first == FirstPart::LeftForAttachments);
  }
}

// The first part: the body, unless it is base64 (then it is left for the attachments). A body followed
// directly by the closing boundary is the whole message (or, inside a group, the whole group).
TmsMessageDecoder::FirstPart TmsMessageDecoder::DecodeFirstPart() {
  // A nested alternative group saves the outer boundary and switches to the inner one. The group's
  // preamble is skipped and the headers of its first inner part are read instead.
  ReadHeaderBlock(fPartHeaders);
  std::string type = fPartHeaders.GetFieldValue("Content-Type");
  if (LowerCase(type).find("multipart/alternative") != std::string::npos) {
    fInGroup = true;
    fOuterBoundary = fBoundary;
    fBoundary = "--" + GetHeaderParam("boundary", type);
    std::string found;
    SkipTo(fBoundary, true, kSNoBoundary, found);
    ReadHeaderBlock(fPartHeaders);
  }
  TransferEncoding encoding = EncodingOf(fPartHeaders);
  // The content is not read here: DecodeRemainingParts reuses fPartHeaders without reading a new
  // block, so this part is decoded as the first attachment.
  if (encoding.kind == kEncodingBase64 && !encoding.uu) {
    fPartHeaders.Add("Content-Transfer-Encoding: Base64");
    return FirstPart::LeftForAttachments;
  }
  FirstPart result = FirstPart::Body;
  TStringList lines;
  // Lines are kept untrimmed; only the boundary comparison uses the trimmed copy.
  for (;;) {
    std::string line = fLines.ReadLine();
    if (fLines.Eof()) {
      throw EMessageParserError(kSNoBoundary);
    }
    std::string trimmed = TrimRightBlanks(line);
    if (trimmed == fBoundary) {
      break;
    }
    // A closing boundary right after the body ends the message or the group, and EndGroupOrMessage
    // tells which.
    if (trimmed == fBoundary + "--") {
      result = EndGroupOrMessage();
      break;
    }
    lines.Add(line);
  }
  TStringList& body = *fMessage->Body();
  // Finish(false) drops the final line end, which belongs to the boundary.
  if (encoding.quotedPrintable) {
    fMessage->SetCharSet(csISO8859);
    TMemoryStream decoded;
    QuotedPrintableDecoder qp(decoded);
    for (int i = 0; i < lines.Count(); ++i) {
      qp.DecodeLine(lines[i]);
    }
    qp.Finish(false);
    body.SetText(std::string(decoded.Memory(), static_cast<std::size_t>(decoded.Size())));
  } else {
    if (lines.Count() > 0 && lines[lines.Count() - 1].empty()) {
      lines.Delete(lines.Count() - 1);  // the line end that belongs to the boundary
    }
    body.Assign(lines);
  }
  // The body never stays empty after a first part was read as the body.
  if (body.Count() == 0) {
    body.Add("");
  }
  return result;
}

// After a closing boundary: outside a group the message is complete; inside one, the outer boundary
// becomes current again and parts follow unless the next boundary line closes the message.
TmsMessageDecoder::FirstPart TmsMessageDecoder::EndGroupOrMessage() {
  if (!fInGroup) {
    return FirstPart::BodyOnly;
  }
  fInGroup = false;
  fBoundary = fOuterBoundary;
  std::string found;
  // The non-exact search stops at "--outer" and at "--outer--" alike; only the latter means no
  // parts follow.
  SkipTo(fBoundary, false, kSNoClosingBoundary, found);
  return found == fBoundary + "--" ? FirstPart::BodyOnly : FirstPart::Body;
}

// Only the first call may reuse the headers left by DecodeFirstPart. After a last part, BodyOnly
// stops the loop. Otherwise the outer boundary is current again and the loop goes on with its
// parts.
void TmsMessageDecoder::DecodeRemainingParts(bool reuseFirstHeaders) {
  bool readHeaders = !reuseFirstHeaders;
  for (;;) {
    std::string endLine;
    bool last = DecodePart(readHeaders, endLine);
    readHeaders = true;
    if (!last) {
      continue;
    }
    if (EndGroupOrMessage() == FirstPart::BodyOnly) {
      return;
    }
  }
}

// The name parameter of the type wins; the filename parameter of Content-Disposition is the
// fallback, and "" comes back when neither is present.
std::string TmsMessageDecoder::PartFileName(const TmsHeaders& headers, const std::string& type) {
  std::string name = GetHeaderParam("name", type);
  if (name.empty()) {
    name = GetHeaderParam("filename", headers.GetFieldValue("Content-Disposition"));
  }
  return name;
}

// One part up to the next boundary line; true when it was the last (closing boundary or end of text).
bool TmsMessageDecoder::DecodePart(bool readHeaders, std::string& endLine) {
  // An unnamed part is called "_alt.N" inside alternative content and "att.N" otherwise, where N
  // is the count of attachments so far. With two before, "att.2". The encoder groups "_alt." names
  // again. SetContentType comes after SetFileName so that the header's type replaces the extension
  // guess.
  if (readHeaders) {
    ReadHeaderBlock(fPartHeaders);
  }
  auto item = std::make_unique<TmsAttItem>();
  bool last = false;
  try {
    std::string type = fPartHeaders.GetFieldValue("Content-type");
    std::string bareType = FirstWord(type);
    if (bareType.empty()) {
      bareType = "text/plain";
    }
    std::string name = PartFileName(fPartHeaders, type);
    if (!name.empty()) {
      item->SetFileName(name);
    } else {
      item->SetFileName((fInGroup || fAlternative ? "_alt." : "att.") + std::to_string(AttachmentCount()));
      item->SetContentType(bareType);
    }
    TransferEncoding encoding = EncodingOf(fPartHeaders);
    item->SetEncodingKind(encoding.kind);
    ContentWriter writer(*item, encoding.kind, encoding.uu);
    ContentEnd end = ContentEnd::EndOfText;
    for (;;) {
      std::string line = fLines.ReadLine();
      if (fLines.Eof()) {
        last = true;
        break;
      }
      std::string trimmed = TrimRightBlanks(line);
      // Any line beginning with the boundary ends the part, and only boundary plus "--" makes it
      // the last. Reaching the end of the text also makes it the last, and keeps the final line
      // end.
      if (BeginsWith(trimmed, fBoundary)) {
        endLine = trimmed;
        last = trimmed == fBoundary + "--";
        end = ContentEnd::Boundary;
        break;
      }
      writer.Line(line);
    }
    writer.Finish(end);
  } catch (const EMessageParserError&) {
    throw;
  } catch (const std::exception&) {
    throw EMessageParserError(kSAttachmentError);
  }
  AddAttachment(std::move(item));
  return last;
}

// The rest of the text is the content. A line "." ends base64 content, and the type is required
// here, unlike in parts.
void TmsMessageDecoder::DecodeSingleAttachment() {
  std::string type = fTopHeaders.GetFieldValue("Content-type");
  std::string bareType = FirstWord(type);
  if (bareType.empty()) {
    throw EMessageParserError(kSMissingContentType);
  }
  auto item = std::make_unique<TmsAttItem>();
  try {
    std::string name = PartFileName(fTopHeaders, type);
    item->SetFileName(name.empty() ? "att." + std::to_string(AttachmentCount()) : name);
    item->SetContentType(bareType);
    TransferEncoding encoding = EncodingOf(fTopHeaders);
    item->SetEncodingKind(encoding.kind);
    ContentWriter writer(*item, encoding.kind, encoding.uu);
    for (;;) {
      std::string line = fLines.ReadLine();
      if (fLines.Eof() || (encoding.kind == kEncodingBase64 && line == ".")) {
        break;
      }
      writer.Line(line);
    }
    writer.Finish(ContentEnd::EndOfText);
  } catch (const EMessageParserError&) {
    throw;
  } catch (const std::exception&) {
    throw EMessageParserError(kSAttachmentError);
  }
  AddAttachment(std::move(item));
}

// Only html and rtf change the message's content type.
void TmsMessageDecoder::DecodeTextBody() {
  std::string bareType = LowerCase(FirstWord(fTopHeaders.GetFieldValue("Content-Type")));
  if (bareType == "text/html" || bareType == "text/rtf") {
    fMessage->SetContentType(bareType);
  }
  TStringList& body = *fMessage->Body();
  body.Clear();
  TransferEncoding encoding = EncodingOf(fTopHeaders);
  if (encoding.quotedPrintable) {
    fMessage->SetCharSet(csISO8859);
  }
  TMemoryStream decoded;
  if (encoding.kind == kEncodingBase64 && !encoding.uu) {
    try {
      // Each non-empty line is decoded as its own base64 block; an EInOutError from it is reported
      // as the attachment error.
      for (std::string line = fLines.ReadLine(); !fLines.Eof(); line = fLines.ReadLine()) {
        if (!line.empty()) {
          std::string bytes = DecodeBase64Block(line);
          decoded.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        }
      }
    } catch (const EInOutError&) {
      throw EMessageParserError(kSAttachmentError);
    }
    body.SetText(std::string(decoded.Memory(), static_cast<std::size_t>(decoded.Size())));
    return;
  }
  TStringList lines;
  for (std::string line = fLines.ReadLine(); !fLines.Eof(); line = fLines.ReadLine()) {
    // Reading starts again from the first line, the message is emptied and the headers are re-read
    // before the plain decode.
    if (IsUUBegin(line)) {
      // A uuencoded file inside a text body: the message is read again as a plain one.
      fLines.Reset();
      fMessage->Clear();
      ReadHeaderBlock(fTopHeaders);
      ReadHeaders();
      for (const char* field : {"MIME-VERSION", "CONTENT-TYPE", "CONTENT-TRANSFER-ENCODING"}) {
        fTopHeaders.DeleteField(field);
      }
      DecodePlain();
      return;
    }
    lines.Add(line);
  }
  if (!encoding.quotedPrintable) {
    body.Assign(lines);
    return;
  }
  // Finish(true) keeps the final line end, because this content ends with the text rather than at
  // a boundary.
  QuotedPrintableDecoder qp(decoded);
  for (int i = 0; i < lines.Count(); ++i) {
    qp.DecodeLine(lines[i]);
  }
  qp.Finish(true);
  body.SetText(std::string(decoded.Memory(), static_cast<std::size_t>(decoded.Size())));
}

// Body lines are taken up to the first uu begin line. Each file runs to a "`" or "end" line, and
// text between files up to the next begin line is not kept. The encoding is set to meUU even when
// no file was found.
void TmsMessageDecoder::DecodePlain() {
  TStringList& body = *fMessage->Body();
  std::string line = fLines.ReadLine();
  for (; !fLines.Eof() && !IsUUBegin(line); line = fLines.ReadLine()) {
    body.Add(line);
  }
  // This runs only when a begin line was found, matching the empty line WriteUUBody puts before
  // each "begin".
  if (!fLines.Eof() && body.Count() > 0 && body[body.Count() - 1].empty()) {
    body.Delete(body.Count() - 1);  // the empty line written in front of a uuencoded file
  }
  while (!fLines.Eof()) {
    auto item = std::make_unique<TmsAttItem>();
    try {
      std::string name = UUFileName(line);
      item->SetFileName(name.empty() ? "att." + std::to_string(AttachmentCount()) : name);
      for (line = fLines.ReadLine(); !fLines.Eof() && line != "`" && !SameText(line, "end");
           line = fLines.ReadLine()) {
        if (!line.empty()) {
          std::string bytes = DecodeUULine(line);
          item->Content().WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        }
      }
      item->Content().SetPosition(0);
    } catch (const std::exception&) {
      throw EMessageParserError(kSAttachmentError);
    }
    AddAttachment(std::move(item));
    while (!fLines.Eof() && !IsUUBegin(line)) {
      line = fLines.ReadLine();
    }
  }
  fMessage->SetEncoding(meUU);
}

// The lines are appended after any body lines decoded before the error, and attachments already
// added stay. The full loaded text becomes a seven-bit message/rfc822 item named "original.eml".
void TmsMessageDecoder::ExplainError(const std::string& message) {
  TStringList& body = *fMessage->Body();
  body.Add("The following error has been occured while processing the message:");
  body.Add(message);
  body.Add("The original message will be stored as an attachment");
  auto item = std::make_unique<TmsAttItem>();
  item->SetFileName("original.eml");
  item->SetContentType("message/rfc822");
  item->SetEncodingKind(kEncodingSevenBit);
  item->SetContentBytes(std::string(fLines.Memory(), static_cast<std::size_t>(fLines.Size())));
  AddAttachment(std::move(item));
}
