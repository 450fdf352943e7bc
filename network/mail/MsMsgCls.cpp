/*
 * Implements the address and attachment lists, attachment content and header-field lookup for the
 * message components, plus ShortString. Attachment content sits in a memory stream, or above
 * kMaxContentInMemory bytes in an unlinked temporary file; the lists copy items deeply and write
 * them to form resources without content, which TmsCustomMessage::Loaded reads back from the
 * files. TmsHeaders finds a field by a case-insensitive "Name:" prefix and joins its continuation
 * lines.
 */
#include "network/mail/MsMsgCls.h"

#include <unistd.h>

#include "framework/classes/FormResource.h"
#include "framework/rtl/SysUtils.h"
#include "network/mail/MailHeaderText.h"
#include "network/mail/MimeDatabase.h"
#include "network/mail/MsMime.h"
#include "platform/sys/TempFile.h"

namespace {

constexpr const char* kDefaultContentType = "application/octet-stream";
// Takes the place of a comma inside quotes while an address list is split, then turns back into a
// comma.
constexpr const char* kProtectedComma = "\x01";

bool IsContinuation(const std::string& line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// Whether the line begins with `prefix` (compared in upper case).
bool BeginsWithField(const std::string& line, const std::string& prefix) {
  // Callers pass an upper-case prefix with its colon, so "TO:" matches "To: a@x" but not "Token:
  // x".
  return line.size() >= prefix.size() && UpperCase(line.substr(0, prefix.size())) == prefix;
}

std::string WithColon(const std::string& name) {
  return !name.empty() && name.back() == ':' ? name : name + ":";
}

// Replaces the commas inside double quotes with a byte that address texts do not hold.
std::string ProtectQuotedCommas(const std::string& text) {
  // Each double quote flips the state and is kept: in "Doe, J" <j@x>, k@y only the comma after Doe
  // is replaced.
  std::string out;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    }
    out += (quoted && c == ',') ? kProtectedComma[0] : c;
  }
  return out;
}

// Items are trimmed and empty ones skipped, so "a@x,,b@y," gives two. Encoded words are decoded
// after splitting, so a comma they hold never splits; the protected byte turns back into a comma
// last. After a trailing comma start equals the size, which the <= test admits once to read the
// empty rest.
void AddItems(const std::string& text, TStrings& values) {
  std::size_t start = 0;
  std::string protectedText = ProtectQuotedCommas(text);
  while (start <= protectedText.size()) {
    std::size_t comma = protectedText.find(',', start);
    std::string item = Trim(protectedText.substr(start, comma == std::string::npos ? comma : comma - start));
    if (!item.empty()) {
      values.Add(StringReplace(DecodeEncodedWords(item), kProtectedComma, ",", rfReplaceAll));
    }
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
}

}  // namespace

// UTF-8 text is cut before the character the limit falls into, so that the rest stays UTF-8 (a subject or
// name cut inside a character would go out as text in another character set).
std::string ShortString(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a character; stepping back over them stops on the lead
  // byte of the character the limit falls into, which the cut then excludes. If the byte at
  // kMaxShortString is the second of a two-byte character, one byte fewer is kept. Text that is
  // not UTF-8 is cut at the limit exactly.
  if (text.size() <= kMaxShortString) {
    return text;
  }
  std::size_t cut = kMaxShortString;
  if (IsUtf8Text(text)) {
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
      --cut;
    }
  }
  return text.substr(0, cut);
}

// ---- Addresses -----------------------------------------------------------------------------------------

TmsMailAddress::TmsMailAddress(const std::string& address, const std::string& name) {
  SetAddress(address);
  SetName(name);
}

void TmsMailAddress::Publish(Publisher<TmsMailAddress>& p) {
  p.Property("Name", &TmsMailAddress::Name, &TmsMailAddress::SetName);
  p.Property("Address", &TmsMailAddress::Address, &TmsMailAddress::SetAddress);
}

void TmsMailAddress::Assign(const TPersistent* source) {
  if (const auto* other = ClassCast<TmsMailAddress>(const_cast<TPersistent*>(source))) {
    fName = other->fName;
    fAddress = other->fAddress;
    return;
  }
  TPersistent::Assign(source);
}

TmsMailAddress* TmsAddressList::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return fItems[static_cast<std::size_t>(index)].get();
}

void TmsAddressList::Add(TmsMailAddress* address) {
  fItems.emplace_back(address);
}

void TmsAddressList::AddAddress(const std::string& address, const std::string& name) {
  Add(new TmsMailAddress(address, name));
}

// Every address is rebuilt from its name and address; returning on self-assignment keeps Clear
// from emptying the source before it is read.
void TmsAddressList::Assign(const TPersistent* source) {
  const auto* other = ClassCast<TmsAddressList>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) {
    return;
  }
  Clear();
  for (const auto& item : other->fItems) {
    AddAddress(item->Address(), item->Name());
  }
}

// Each address is stored as name, then address, and read back in that order into a cleared list;
// the property is written only for a non-empty list.
void TmsAddressList::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  filer.DefineProperty(
      "Items",
      [this](TReader& reader) {
        Clear();
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
          std::string name = reader.ReadString();
          std::string address = reader.ReadString();
          AddAddress(address, name);
        }
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (const auto& item : fItems) {
          writer.WriteString(item->Name());
          writer.WriteString(item->Address());
        }
        writer.WriteListEnd();
      },
      !fItems.empty());
}

// ---- Attachments ---------------------------------------------------------------------------------------

TmsAttItem::TmsAttItem() : fContent(std::make_unique<TMemoryStream>()) {}

// Reads from position 0 and rewinds afterwards, leaving the stream at its start for the next
// reader.
std::string TmsAttItem::ContentBytes() const {
  std::string bytes(static_cast<std::size_t>(fContent->Size()), '\0');
  fContent->SetPosition(0);
  fContent->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  fContent->SetPosition(0);
  return bytes;
}

void TmsAttItem::SetContentBytes(const std::string& bytes) {
  auto memory = std::make_unique<TMemoryStream>();
  memory->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  memory->SetPosition(0);
  fContent = std::move(memory);
}

void TmsAttItem::ClearContent() {
  fContent = std::make_unique<TMemoryStream>();
}

void TmsAttItem::LoadContentFromFile(const std::string& fileName) {
  TFileStream source(fileName, fmOpenRead | fmShareDenyNone);
  CopyContentFrom(source, source.Size());
}

// The file is unlinked right after opening, so its name leaves the directory while the open stream
// can still read and write it. The source is read from position 0, a size of 0 skips the copy, and
// the old content is replaced only once the copy succeeded.
void TmsAttItem::CopyContentFrom(TStream& source, std::int64_t size) {
  std::unique_ptr<TStream> copy;
  if (size <= kMaxContentInMemory) {
    copy = std::make_unique<TMemoryStream>();
  } else {
    std::string error;
    std::string name = plat::CreateTempFile("att", &error);
    if (name.empty()) {
      throw EFCreateError("Cannot create a temporary file. " + error);
    }
    auto file = std::make_unique<TFileStream>(name, fmOpenReadWrite);
    ::unlink(name.c_str());
    copy = std::move(file);
  }
  source.SetPosition(0);
  if (size > 0) {
    copy->CopyFrom(source, size);
  }
  copy->SetPosition(0);
  fContent = std::move(copy);
}

// The whole name is kept: a path longer than a short string would lose its last part, which is the name
// the attachment is sent under and the extension its type comes from.
void TmsAttItem::SetFileName(const std::string& value) {
  // An empty name keeps type and encoding kind. Otherwise the type comes from the name,
  // application/octet-stream when none is found, and chooses the coding, compared in upper case:
  // text/plain, text/rtf and text/html quoted-printable, message/rfc822 seven-bit, all else
  // base64.
  fFileName = value;
  if (fFileName.empty()) {
    return;
  }
  std::string type = ContentTypeOfFile(fFileName);
  SetContentType(type.empty() ? kDefaultContentType : type);
  std::string upper = UpperCase(fContentType);
  if (upper == "TEXT/PLAIN" || upper == "TEXT/RTF" || upper == "TEXT/HTML") {
    fEncodingKind = kEncodingQuotedPrintable;
  } else if (upper == "MESSAGE/RFC822") {
    fEncodingKind = kEncodingSevenBit;
  } else {
    fEncodingKind = kEncodingBase64;
  }
}

// Name, type and kind are copied as they are, not derived again by SetFileName; large content gets
// its own temporary file.
void TmsAttItem::Assign(const TPersistent* source) {
  const auto* other = ClassCast<TmsAttItem>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  if (other != this) {
    CopyContentFrom(other->Content(), other->ContentSize());
    fFileName = other->fFileName;
    fContentType = other->fContentType;
    fEncodingKind = other->fEncodingKind;
  }
}

TmsAttItem* TmsAttList::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return fItems[static_cast<std::size_t>(index)].get();
}

void TmsAttList::Add(TmsAttItem* item) {
  fItems.emplace_back(item);
}

// The item is added only after its content is read, so a file that cannot be opened throws and
// leaves the list unchanged.
void TmsAttList::AddFile(const std::string& fileName) {
  auto item = std::make_unique<TmsAttItem>();
  item->SetFileName(fileName);
  item->LoadContentFromFile(fileName);
  fItems.push_back(std::move(item));
}

void TmsAttList::Assign(const TPersistent* source) {
  const auto* other = ClassCast<TmsAttList>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) {
    return;
  }
  Clear();
  for (const auto& item : other->fItems) {
    auto copy = std::make_unique<TmsAttItem>();
    copy->Assign(item.get());
    fItems.push_back(std::move(copy));
  }
}

// Per item, file name, type and encoding kind are stored, no content. SetFileName derives a type
// and kind from the name, so the stored ones are set after it to win.
void TmsAttList::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  filer.DefineProperty(
      "Items",
      [this](TReader& reader) {
        Clear();
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
          auto item = std::make_unique<TmsAttItem>();
          item->SetFileName(reader.ReadString());
          item->SetContentType(reader.ReadString());
          item->SetEncodingKind(reader.ReadInteger());
          fItems.push_back(std::move(item));
        }
        reader.ReadListEnd();
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (const auto& item : fItems) {
          writer.WriteString(item->FileName());
          writer.WriteString(item->ContentType());
          writer.WriteInteger(item->EncodingKind());
        }
        writer.WriteListEnd();
      },
      !fItems.empty());
}

// ---- Header lines --------------------------------------------------------------------------------------

std::string TmsHeaders::GetFieldValue(const std::string& name) const {
  std::string prefix = UpperCase(WithColon(name));
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = Get(i);
    if (!BeginsWithField(line, prefix)) {
      continue;
    }
    std::string value = Trim(line.substr(prefix.size()));
    for (int j = i + 1; j < Count(); ++j) {
      const std::string& next = Get(j);
      if (next.find(':') != std::string::npos && !IsContinuation(next)) {
        break;
      }
      value += " " + Trim(next);
    }
    // Content-Type and X-UIDL come back undecoded and at full length; other values have their
    // encoded words decoded, then are shortened.
    if (prefix == "CONTENT-TYPE:" || prefix == "X-UIDL:") {
      return value;
    }
    return ShortString(DecodeEncodedWords(value));
  }
  return {};
}

// Every matching field adds its items to the cleared list; i moves past the continuation lines
// already read so they are not searched again.
void TmsHeaders::GetFieldValues(const std::string& name, TStrings& values) const {
  values.Clear();
  std::string prefix = UpperCase(WithColon(name));
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = Get(i);
    if (!BeginsWithField(line, prefix)) {
      continue;
    }
    AddItems(line.substr(prefix.size()), values);
    for (; i + 1 < Count(); ++i) {
      const std::string& next = Get(i + 1);
      if (next.find(':') != std::string::npos && !IsContinuation(next)) {
        break;
      }
      AddItems(next, values);
    }
  }
}

// Removes only the first matching field and the lines after it that begin with a blank or tab; a
// missing field changes nothing.
void TmsHeaders::DeleteField(const std::string& name) {
  std::string prefix = UpperCase(WithColon(name));
  for (int i = 0; i < Count(); ++i) {
    if (BeginsWithField(Get(i), prefix)) {
      Delete(i);
      while (i < Count() && IsContinuation(Get(i))) {
        Delete(i);
      }
      return;
    }
  }
}
