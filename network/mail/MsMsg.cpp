/*
 * Implements the message components: TmsCustomMessage derives its content type from body and
 * attachments on each call, and TmsMessage checks its addresses before sending. Saving and loading
 * go through TmsMessageEncoder and TmsMessageDecoder, whose parsed header lines come back through
 * ReadHeaders. Assign copies the base fields first, then the message fields.
 */
#include "network/mail/MsMsg.h"

#include <algorithm>

#include "framework/rtl/SysUtils.h"
#include "network/dialup/AgRasCmp.h"
#include "network/mail/MailHeaderText.h"
#include "network/mail/MsPars.h"
#include "network/mail/MsSMTP.h"
#include "network/mail/MsUtils.h"

namespace {

// Lower-cased file-name part, so the marker names match in any case: "C:\mail\_ALT.TXT" gives
// "_alt.txt".
std::string LowerName(const TmsAttItem* item) {
  return LowerCase(MailFileNamePart(item->FileName()));
}

// rfind at position 0 is a prefix test. An empty list gives false, so a message without
// attachments is never multipart/alternative.
bool AllAlternatives(const TmsAttList& attachments) {
  if (attachments.GetCount() == 0) {
    return false;
  }
  for (int i = 0; i < attachments.GetCount(); ++i) {
    if (LowerName(attachments.GetItem(i)).rfind("_alt.", 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Whichever separator comes last counts: "a\b/c.txt" gives "c.txt"; a name ending in a separator
// gives an empty string.
std::string MailFileNamePart(const std::string& fileName) {
  std::size_t at = fileName.find_last_of("/\\");
  return at == std::string::npos ? fileName : fileName.substr(at + 1);
}

// ---- TmsCustomMessage ----------------------------------------------------------------------------------

TmsCustomMessage::TmsCustomMessage(TComponent* owner)
    : TComponent(owner),
      fSender(std::make_unique<TmsMailAddress>()),
      fHeaders(std::make_unique<TmsHeaders>()),
      fBody(std::make_unique<TStringList>()),
      fAttachments(std::make_unique<TmsAttList>()) {}

// ContentType publishes the stored value, not the derived one that ContentType() answers.
void TmsCustomMessage::Publish(Publisher<TmsCustomMessage>& p) {
  p.Property("Attachments", &TmsCustomMessage::Attachments, &TmsCustomMessage::SetAttachments);
  p.Property("ContentType", &TmsCustomMessage::StoredContentType, &TmsCustomMessage::SetContentType);
  p.Property("Encoding", &TmsCustomMessage::Encoding, &TmsCustomMessage::SetEncoding).Default(meMIME);
  p.Property("Sender", &TmsCustomMessage::Sender, &TmsCustomMessage::SetSender);
  p.Property("Subject", &TmsCustomMessage::Subject, &TmsCustomMessage::SetSubject);
  p.Property("CharSet", &TmsCustomMessage::CharSet, &TmsCustomMessage::SetCharSet).Default(csUSASCII);
  p.Property("Headers", &TmsCustomMessage::Headers);
  p.Property("Body", &TmsCustomMessage::Body);
}

// A null list clears the attachments; the stored type then follows the count, though ContentType()
// reads it only for a body without attachments.
void TmsCustomMessage::SetAttachments(TmsAttList* value) {
  if (value != nullptr) {
    fAttachments->Assign(value);
  } else {
    fAttachments->Clear();
  }
  fContentType = fAttachments->GetCount() == 0 ? "text/plain" : "multipart/mixed";
}

void TmsCustomMessage::SetContentType(const std::string& value) {
  fContentType = ShortString(LowerCase(value));
}

// The first matching rule wins: uuencode gives "" even with attachments, and "_alt." names beat
// the single-attachment names. With an empty body and one attachment "photo.jpg" the answer is
// that item's own type; add a body and it is "multipart/mixed".
std::string TmsCustomMessage::ContentType() const {
  if (fEncoding == meUU) {
    return {};
  }
  int count = fAttachments->GetCount();
  if (AllAlternatives(*fAttachments)) {
    return "multipart/alternative";
  }
  bool emptyBody = fBody->Count() == 0;
  if (count == 1 && emptyBody) {
    std::string name = LowerName(fAttachments->GetItem(0));
    if (name == "_rtfbody.rtf") {
      return "text/rtf";
    }
    if (name == "_htmbody.htm") {
      return "text/html";
    }
  }
  if (emptyBody) {
    return count == 0   ? "text/plain"
           : count == 1 ? fAttachments->GetItem(0)->ContentType()
                        : "multipart/mixed";
  }
  if (count > 0) {
    return "multipart/mixed";
  }
  // Clear leaves the stored type empty, which ends here as "text/plain".
  return fContentType.empty() ? "text/plain" : fContentType;
}

void TmsCustomMessage::Validate() {
  if (fSender->Address().empty()) {
    throw EMessageError(kSSenderRequired);
  }
}

void TmsCustomMessage::Clear() {
  fBody->Clear();
  fAttachments->Clear();
  fSender->SetName("");
  fSender->SetAddress("");
  fHeaders->Clear();
  fSubject.clear();
  fEncoding = meMIME;
  fCharSet = csUSASCII;
  fContentType.clear();
}

void TmsCustomMessage::Assign(const TPersistent* source) {
  const auto* other = ClassCast<TmsCustomMessage>(const_cast<TPersistent*>(source));
  if (other == nullptr) {
    TComponent::Assign(source);
    return;
  }
  if (other == this) {
    return;
  }
  fSender->Assign(other->fSender.get());
  fSubject = other->fSubject;
  fEncoding = other->fEncoding;
  fCharSet = other->fCharSet;
  fHeaders->Assign(*other->fHeaders);
  fBody->Assign(*other->fBody);
  fAttachments->Assign(other->fAttachments.get());
  // The stored type takes the source's derived type, not its stored one, so a uuencoded source
  // leaves it empty.
  fContentType = other->ContentType();
  SetTag(other->Tag());
}

// At run time any Exception from reading a file leaves that attachment without content instead of
// failing the whole load.
void TmsCustomMessage::Loaded() {
  TComponent::Loaded();
  if (ComponentState().Contains(csDesigning)) {
    return;
  }
  for (int i = 0; i < fAttachments->GetCount(); ++i) {
    TmsAttItem* item = fAttachments->GetItem(i);
    try {
      item->LoadContentFromFile(item->FileName());
    } catch (const Exception&) {
      // an attachment whose file does not read goes without content
      item->ClearContent();
    }
  }
}

// ---- TmsMessage ----------------------------------------------------------------------------------------

TmsMessage::TmsMessage(TComponent* owner)
    : TmsCustomMessage(owner),
      fRecipients(std::make_unique<TmsAddressList>()),
      fCC(std::make_unique<TmsAddressList>()),
      fBCC(std::make_unique<TmsAddressList>()) {}

void TmsMessage::Publish(Publisher<TmsMessage>& p) {
  p.Property("Recipients", &TmsMessage::Recipients, &TmsMessage::SetRecipients);
  p.Property("ReturnReceipt", &TmsMessage::ReturnReceipt, &TmsMessage::SetReturnReceipt).Default(false);
  p.Property("Priority", &TmsMessage::Priority, &TmsMessage::SetPriority).Default(ptNormal);
  p.Property("CC", &TmsMessage::CC, &TmsMessage::SetCC);
  p.Property("BCC", &TmsMessage::BCC, &TmsMessage::SetBCC);
}

// Bytes are compared unsigned: blanks, control bytes and DEL fail, bytes of 128 and above pass. An
// empty address passes, since none_of holds for no characters.
bool IsEnvelopeAddress(const std::string& address) {
  return std::none_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == '<' || c == '>';
  });
}

// The base check runs first, so an empty sender fails with kSSenderRequired. Empty recipient
// addresses pass the check but do not count, so lists holding only those still give
// kSRecipientRequired.
void TmsMessage::Validate() {
  TmsCustomMessage::Validate();
  const auto check = [](const std::string& address) {
    if (!IsEnvelopeAddress(address)) {
      throw EMessageError("\"" + OneLineText(address) + "\"" + kSNotAnAddress);
    }
  };
  check(Sender()->Address());
  bool any = false;
  for (const TmsAddressList* list : {fRecipients.get(), fCC.get(), fBCC.get()}) {
    for (int i = 0; i < list->GetCount(); ++i) {
      check(list->GetItem(i)->Address());
      any = any || !list->GetItem(i)->Address().empty();
    }
  }
  if (!any) {
    throw EMessageError(kSRecipientRequired);
  }
}

void TmsMessage::SaveToStream(TStream& stream) {
  TmsMessageEncoder encoder(this);
  encoder.SetStream(&stream);
  encoder.Encode();
}

void TmsMessage::LoadFromStream(TStream& stream) {
  TmsMessageDecoder decoder(stream);
  decoder.SetMessage(this);
  decoder.Decode();
}

void TmsMessage::Clear() {
  TmsCustomMessage::Clear();
  fCC->Clear();
  fBCC->Clear();
  fRecipients->Clear();
}

// TO and CC are cleared before filling and BCC is left as it is; items can be reused because
// GetFieldValues clears it. An empty or missing Subject keeps the current one.
void TmsMessage::ReadHeaders(TmsHeaders& headers) {
  ParsedAddress from = ParseAddressText(headers.GetFieldValue("FROM"));
  Sender()->SetAddress(from.address);
  Sender()->SetName(from.name);
  TStringList items;
  for (auto [field, list] : {std::pair{"TO", fRecipients.get()}, std::pair{"CC", fCC.get()}}) {
    list->Clear();
    headers.GetFieldValues(field, items);
    for (int i = 0; i < items.Count(); ++i) {
      ParsedAddress parsed = ParseAddressText(items[i]);
      list->AddAddress(parsed.address, parsed.name);
    }
  }
  std::string subject = headers.GetFieldValue("Subject");
  if (!subject.empty()) {
    SetSubject(subject);
  }
  // Only the first word counts: "1 (Highest)" gives ptHigh, "5" ptLow, anything else, "2"
  // included, ptNormal.
  std::string priority = FirstWord(headers.GetFieldValue("X-Priority"));
  fPriority = priority == "1" ? ptHigh : priority == "5" ? ptLow : ptNormal;
  fReturnReceipt = !headers.GetFieldValue("Return-receipt-to").empty();
  SetHeaders(headers);
}

// A plain TmsCustomMessage source still sets the base fields; recipients, copies, priority and
// receipt come only from a TmsMessage.
void TmsMessage::Assign(const TPersistent* source) {
  TmsCustomMessage::Assign(source);
  const auto* other = ClassCast<TmsMessage>(const_cast<TPersistent*>(source));
  if (other == nullptr || other == this) {
    return;
  }
  fRecipients->Assign(other->fRecipients.get());
  fCC->Assign(other->fCC.get());
  fBCC->Assign(other->fBCC.get());
  fPriority = other->fPriority;
  fReturnReceipt = other->fReturnReceipt;
}

void RegisterMailComponents() {
  RegisterClass<TmsMessage>();
  RegisterClass<TmsSMTP>();
  RegisterClass<TagRas>();
}
