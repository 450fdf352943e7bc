// The MIME transfer codings shared by the message encoder and decoder: quoted-printable (a streaming
// coder and TQuotedPrintable over a stream and a list of lines), base64 blocks and lines, and the
// decoding of encoded words in header values.
//
// Quoted-printable, as written here: the text is split into lines at CR LF, lone CR or lone LF (a final
// line end makes no empty last line); each line is cut into pieces of at most 65 characters before
// escaping, preferably before a blank, every piece but the last ending in a soft line break "="; control
// bytes (tab included), "=" and bytes of 128 and above, and a blank at the end of a piece, become "=" and
// two upper-case hexadecimal digits. Decoding looks for the soft line break on the raw line, before any
// escape is decoded, so an escaped "=" at a line end stays a character; every other line ends with
// CR LF. Neither direction has a limit on the length of a line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/rtl/Classes.h"

// Receives each output line of the quoted-printable encoder (without line end).
using QuotedPrintableLineSink = std::function<void(const std::string& line)>;

class QuotedPrintableEncoder {
 public:
  explicit QuotedPrintableEncoder(QuotedPrintableLineSink sink);
  void Write(const char* data, std::size_t length);
  // Delivers the last line when the text did not end with a line end.
  void Finish();

 private:
  void EndLine();
  void Emit(std::string_view piece, bool soft);

  QuotedPrintableLineSink fSink;
  std::string fLine;
  bool fPendingCR = false;
};

// Decodes lines into a stream. The line end of a hard line break is written when the next line comes or
// at Finish(true); Finish(false) drops the last one (the line end before a MIME boundary belongs to the
// boundary).
class QuotedPrintableDecoder {
 public:
  explicit QuotedPrintableDecoder(TStream& output) : fOutput(output) {}
  void DecodeLine(std::string_view line);
  void Finish(bool keepLastLineEnd);

 private:
  TStream& fOutput;
  std::string fBuffer;
  bool fPendingBreak = false;
};

// The coder as the message components use it: Encode reads the stream from its beginning into Lines;
// Decode writes the decoded Lines into the stream at its position.
class TQuotedPrintable {
 public:
  TQuotedPrintable(TStream* stream, TStrings* lines);
  void Encode();
  void Decode();

 private:
  TStream* fStream;
  TStrings* fLines;
};

// Base64 of the bytes with "=" padding (no line breaks); no bytes give no text.
std::string EncodeBase64Block(std::string_view bytes);
// The bytes of base64 text; "=" counts as 0 and drops one byte at the end for each "=" that ends the text.
// EInOutError "Invalid Character" for a character outside the alphabet.
std::string DecodeBase64Block(std::string_view text);
// Appends the base64 lines of the bytes, 76 characters (57 bytes) each, every line ended by CR LF.
void AppendBase64Lines(std::string_view bytes, std::string& out);

// Decodes the encoded words ("=?charset?B?...?=" and "=?charset?Q?...?=") of a header value; the bytes
// are kept as the character set gives them. Blanks between two adjacent encoded words are dropped; "_"
// stands for a blank only inside Q-encoded words. An encoded word without its end is left as it is.
std::string DecodeEncodedWords(const std::string& text);
