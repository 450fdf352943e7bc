// The mail message components. TmsCustomMessage carries sender, subject, body, raw headers, attachments
// and the choice between MIME and uuencode, and derives its MIME content type from its body and
// attachments; TmsMessage adds recipients, copies, blind copies, priority and return receipt, and reads
// and writes itself as mail text (network/mail/MsPars.h).
//
// The content type answered by ContentType() is derived each time:
//   uuencode                                   ""
//   attachments, every file name "_alt.*"      "multipart/alternative"
//   empty body, one attachment "_rtfbody.rtf"  "text/rtf";  "_htmbody.htm": "text/html"
//   empty body                                 none: "text/plain"; one: its type; more: "multipart/mixed"
//   body and attachments                       "multipart/mixed"
//   body only                                  the stored type, "text/plain" when that is empty
#pragma once

#include <string>

#include "framework/classes/Component.h"
#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"
#include "network/mail/MsMsgCls.h"

OSTWICK_ENUM(TMsgEncoding, meMIME, meUU)
OSTWICK_ENUM(TCharSet, csUSASCII, csISO8859)
OSTWICK_ENUM(TPriority, ptLow, ptNormal, ptHigh)

OSTWICK_EXCEPTION_CLASS(EMessageError, Exception);

inline constexpr const char* kSSenderRequired = "The address of sender is required";
inline constexpr const char* kSRecipientRequired = "At least one Recipient, CC or BCC must be entered";
// Said of an address that holds a blank, a line break or another control byte, "<" or ">": in the
// envelope it would end the address early and add words of its own to the command.
inline constexpr const char* kSNotAnAddress = " is not a mail address";

// Whether an address can go between the angle brackets of MAIL FROM and RCPT TO as it is.
bool IsEnvelopeAddress(const std::string& address);

// The file-name part of an attachment's name: the text after the last "/" or "\".
std::string MailFileNamePart(const std::string& fileName);

class TmsCustomMessage : public TComponent {
  OSTWICK_CLASS(TmsCustomMessage, TComponent)

 public:
  explicit TmsCustomMessage(TComponent* owner);
  static void Publish(Publisher<TmsCustomMessage>& p);

  TmsMailAddress* Sender() const { return fSender.get(); }
  void SetSender(TmsMailAddress* value) { fSender->Assign(value); }
  const std::string& Subject() const { return fSubject; }
  void SetSubject(const std::string& value) { fSubject = ShortString(value); }
  TMsgEncoding Encoding() const { return fEncoding; }
  void SetEncoding(TMsgEncoding value) { fEncoding = value; }
  TCharSet CharSet() const { return fCharSet; }
  void SetCharSet(TCharSet value) { fCharSet = value; }
  TmsHeaders* Headers() const { return fHeaders.get(); }
  void SetHeaders(const TStrings& value) { fHeaders->Assign(value); }
  TStringList* Body() const { return fBody.get(); }
  void SetBody(const TStrings& value) { fBody->Assign(value); }
  TmsAttList* Attachments() const { return fAttachments.get(); }
  // Copies the items; the stored content type becomes "text/plain" for an empty list, else
  // "multipart/mixed".
  void SetAttachments(TmsAttList* value);
  // The derived content type (see above).
  std::string ContentType() const;
  // Stores the lower-cased text.
  void SetContentType(const std::string& value);
  const std::string& StoredContentType() const { return fContentType; }

  virtual void Validate();
  virtual void SaveToStream(TStream& stream) = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void Clear();
  virtual void ReadHeaders(TmsHeaders& headers) = 0;

  void Assign(const TPersistent* source) override;
  // At run time the attachments read from a form resource take their content from their files again.
  void Loaded() override;

 private:
  std::unique_ptr<TmsMailAddress> fSender;
  std::string fSubject;
  TMsgEncoding fEncoding = meMIME;
  TCharSet fCharSet = csUSASCII;
  std::unique_ptr<TmsHeaders> fHeaders;
  std::unique_ptr<TStringList> fBody;
  std::unique_ptr<TmsAttList> fAttachments;
  std::string fContentType = "text/plain";
};

class TmsMessage : public TmsCustomMessage {
  OSTWICK_CLASS(TmsMessage, TmsCustomMessage)

 public:
  explicit TmsMessage(TComponent* owner);
  static void Publish(Publisher<TmsMessage>& p);

  TmsAddressList* Recipients() const { return fRecipients.get(); }
  void SetRecipients(TmsAddressList* value) { fRecipients->Assign(value); }
  TmsAddressList* CC() const { return fCC.get(); }
  void SetCC(TmsAddressList* value) { fCC->Assign(value); }
  TmsAddressList* BCC() const { return fBCC.get(); }
  void SetBCC(TmsAddressList* value) { fBCC->Assign(value); }
  bool ReturnReceipt() const { return fReturnReceipt; }
  void SetReturnReceipt(bool value) { fReturnReceipt = value; }
  TPriority Priority() const { return fPriority; }
  void SetPriority(TPriority value) { fPriority = value; }

  // EMessageError when the sender address is empty, when no recipient, copy or blind copy has a
  // non-empty address, or when an address is no envelope address (IsEnvelopeAddress).
  void Validate() override;
  // Writes the message as mail text (the encoder); the stream is written from its position.
  void SaveToStream(TStream& stream) override;
  // Reads the message from mail text (the decoder).
  void LoadFromStream(TStream& stream) override;
  void Clear() override;
  // Sender, recipients and copies (replacing those held), subject, priority and return receipt from the
  // header lines, which are then copied into Headers. Blind copies are never read.
  void ReadHeaders(TmsHeaders& headers) override;
  void Assign(const TPersistent* source) override;

 private:
  std::unique_ptr<TmsAddressList> fRecipients;
  std::unique_ptr<TmsAddressList> fCC;
  std::unique_ptr<TmsAddressList> fBCC;
  bool fReturnReceipt = false;
  TPriority fPriority = ptNormal;
};

// Registers the message, SMTP and dial-up component classes for form resources.
void RegisterMailComponents();
