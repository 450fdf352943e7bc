// The message encoder, which writes a TmsMessage as mail text (headers, then a MIME or a uuencoded body,
// every line ended by CR LF), and the message decoder, which fills a TmsMessage from mail text. A text the
// decoder cannot make sense of still loads: the message then explains the error in its body and carries
// the whole text as the attachment "original.eml".
//
// The encoder leaves the message's body as it is; lines that begin with "." are the SMTP client's
// business (it doubles the dot on the wire).
#pragma once

#include <memory>
#include <string>

#include "framework/rtl/Classes.h"
#include "framework/rtl/Exception.h"
#include "network/mail/MsCls.h"
#include "network/mail/MsMsgCls.h"

class TmsMessage;

OSTWICK_EXCEPTION_CLASS(EMessageParserError, Exception);

inline constexpr const char* kSUnableToRetrieveHeaders = "Unable to retrieve headers";
inline constexpr const char* kSMissingContentType = "Missing required field: Content-Type";
inline constexpr const char* kSNoClosingBoundary = "Cannot find closing boundary";
inline constexpr const char* kSNoBoundary = "Cannot find boundary";
inline constexpr const char* kSAttachmentError = "Error decoding the attachment";

// A new MIME boundary: eight decimal digits.
std::string NewBoundary();

class TmsCustomEncoder {
 public:
  virtual ~TmsCustomEncoder() = default;
  virtual void WriteHeaders() = 0;
};

class TmsMessageEncoder : public TmsCustomEncoder {
 public:
  explicit TmsMessageEncoder(TmsMessage* message);
  void SetStream(TStream* stream) { fStream = stream; }
  // Writes the whole message into the stream at its position.
  void Encode();
  void WriteHeaders() override;
  void PutLine(const std::string& text);

 private:
  void WriteAddressField(const std::string& field, const class TmsAddressList& list);
  void WriteTextPartHeaders(const std::string& type);
  void WriteBodyLines();
  void WritePlainBody(const std::string& type);
  void WriteSinglePart();
  void WriteMultipart(bool alternative);
  // How an attachment is written: its transfer-encoding kind and the charset parameter of its type ("" or
  // "; charset=...").
  struct PartForm {
    int kind;
    std::string charset;
  };
  static PartForm FormOf(const TmsAttItem& item);
  // The part's headers; the kind its content is written in.
  int WritePartHeaders(const TmsAttItem& item, bool withName);
  void WriteContent(const TmsAttItem& item, int kind);
  void WriteUUBody();
  void PutBytes(const std::string& bytes);

  TmsMessage* fMessage;
  TStream* fStream = nullptr;
  bool fLongLines = false;   // a body line is long or holds a NUL byte: the body goes quoted-printable
  bool fEightBit = false;    // a body line holds bytes beyond ASCII
  std::string fBodyCharset;  // the body's character set when it does
};

class TmsCustomDecoder {
 public:
  explicit TmsCustomDecoder(TStream& input);
  virtual ~TmsCustomDecoder() = default;
  virtual void ReadHeaders() = 0;

 protected:
  // Reads a header block into list: lines up to an empty line or the end of the text.
  void ReadHeaderBlock(TmsHeaders& list);

  TLineStream fLines;
  TmsMessage* fMessage = nullptr;
  TmsHeaders fTopHeaders;
  TmsHeaders fPartHeaders;
  std::string fBoundary;
  std::string fOuterBoundary;
  bool fInGroup = false;
  bool fAlternative = false;
};

class TmsMessageDecoder : public TmsCustomDecoder {
 public:
  explicit TmsMessageDecoder(TStream& input) : TmsCustomDecoder(input) {}
  void SetMessage(TmsMessage* message) { fMessage = message; }
  void Decode();
  void ReadHeaders() override;

 private:
  void DecodeByContentType();
  enum class FirstPart { LeftForAttachments, Body, BodyOnly };
  void DecodeMultipart();
  FirstPart DecodeFirstPart();
  FirstPart EndGroupOrMessage();
  void DecodeRemainingParts(bool reuseFirstHeaders);
  bool DecodePart(bool readHeaders, std::string& endLine);
  void DecodeSingleAttachment();
  void DecodeTextBody();
  void DecodePlain();
  void SkipTo(const std::string& boundary, bool exact, const char* missing, std::string& found);
  std::string PartFileName(const TmsHeaders& headers, const std::string& type);
  void ExplainError(const std::string& message);
  void AddAttachment(std::unique_ptr<TmsAttItem> item);
  int AttachmentCount() const;
};
