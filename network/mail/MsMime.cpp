/*
 * Provides quoted-printable, base64 and encoded-word coding. QuotedPrintableEncoder accepts bytes
 * in chunks of any size and holds only the unfinished line plus a CR whose LF may arrive in the
 * next chunk; it passes each finished output line to its sink. QuotedPrintableDecoder writes bytes
 * to a stream and holds back each hard line break until it knows whether another line follows.
 * TQuotedPrintable drives both between a stream and a string list. The base64 functions share
 * EncodeGroup, and DecodeEncodedWords decodes each word with the base64 or Q decoder.
 */
#include "network/mail/MsMime.h"

#include <array>

#include "platform/core/Ascii.h"
#include "platform/core/Check.h"

namespace {

// The largest piece, in input bytes, that a line is cut into before escaping.
constexpr std::size_t kMaxPiece = 65;
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 57 bytes give 76 base64 characters, or 78 with CR LF.
constexpr std::size_t kBase64LineBytes = 57;

bool NeedsEscape(unsigned char c) {
  // Tab and other control bytes, '=' and bytes of 128 and up are escaped; a blank is escaped only
  // at the end of a piece, in Emit.
  return c < 32 || c == '=' || c >= 128;
}

void AppendEscaped(std::string& out, unsigned char c) {
  out += '=';
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 15];
}

const std::array<int, 256>& Base64Values() {
  static const std::array<int, 256> values = [] {
    std::array<int, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 64; ++i) {
      v[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
    }
    // '=' decodes as 0 so that padding passes through the bit loop; DecodeBase64Block then drops
    // one output byte for each trailing '='.
    v['='] = 0;
    return v;
  }();
  return values;
}

// Appends the base64 of up to three bytes (padded with "=").
void EncodeGroup(const unsigned char* p, std::size_t n, std::string& out) {
  // Example: "Ma" (n=2) gives bits 0x4D6100, whose groups 19, 22 and 4 encode "TWE" followed by
  // '='.
  std::uint32_t bits = static_cast<std::uint32_t>(p[0]) << 16;
  if (n > 1) {
    bits |= static_cast<std::uint32_t>(p[1]) << 8;
  }
  if (n > 2) {
    bits |= p[2];
  }
  out += kBase64Alphabet[(bits >> 18) & 63];
  out += kBase64Alphabet[(bits >> 12) & 63];
  out += n > 1 ? kBase64Alphabet[(bits >> 6) & 63] : '=';
  out += n > 2 ? kBase64Alphabet[bits & 63] : '=';
}

// "=XX" and "_" of a Q-encoded word.
std::string DecodeQWord(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') {
      out += ' ';
    } else if (c == '=' && i + 2 < text.size() && plat::HexDigitValue(text[i + 1]) >= 0 &&
               plat::HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(plat::HexDigitValue(text[i + 1]) * 16 + plat::HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

struct EncodedWord {
  std::size_t start = 0;  // of "=?"
  std::size_t end = 0;    // after "?="
  char coding = 0;
  std::string_view text;
};

// The encoded word that begins at start; false when the text there is not one.
bool ParseEncodedWord(const std::string& s, std::size_t start, EncodedWord& word) {
  // Expects "=?charset?X?text?=": q1 is the '?' after the charset, X is the coding letter and q1+2
  // must be another '?'. Example: "=?utf-8?Q?a_b?=" at 0 gives q1=7, coding 'Q', text "a_b" and
  // end 15; the charset is skipped.
  std::size_t q1 = s.find('?', start + 2);
  if (q1 == std::string::npos || q1 + 2 >= s.size() || s[q1 + 2] != '?') {
    return false;
  }
  std::size_t close = s.find("?=", q1 + 3);
  if (close == std::string::npos) {
    return false;
  }
  word.start = start;
  word.end = close + 2;
  word.coding = s[q1 + 1];
  word.text = std::string_view(s).substr(q1 + 3, close - (q1 + 3));
  return true;
}

bool DecodeWordText(const EncodedWord& word, std::string& out) {
  switch (word.coding) {
    case 'B':
    case 'b':
      try {
        out = DecodeBase64Block(word.text);
      } catch (const EInOutError&) {
        // not Base64: the caller keeps the word as written
        return false;
      }
      return true;
    case 'Q':
    case 'q':
      out = DecodeQWord(word.text);
      return true;
    default:
      return false;
  }
}

// An empty text counts as blank too, so words with nothing between them are joined.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// ---- Quoted-printable encoding --------------------------------------------------------------------------

QuotedPrintableEncoder::QuotedPrintableEncoder(QuotedPrintableLineSink sink) : fSink(std::move(sink)) {
  OSTWICK_CHECK(fSink, "the quoted-printable encoder is given where its lines go");
}

void QuotedPrintableEncoder::Write(const char* data, std::size_t length) {
  std::size_t i = 0;
  // A CR that ended the previous chunk set fPendingCR; an LF at the start of this chunk completes
  // that CR LF and is skipped, so no empty line results.
  if (fPendingCR && length > 0) {
    fPendingCR = false;
    if (data[0] == '\n') {
      i = 1;
    }
  }
  while (i < length) {
    std::size_t end = i;
    while (end < length && data[end] != '\r' && data[end] != '\n') {
      ++end;
    }
    fLine.append(data + i, end - i);
    // Pieces that are certain go out now, so that a long line is never held whole.
    std::size_t start = 0;
    // While more than 65 bytes are held, the piece is cut at the last blank among bytes 1..65, and
    // that blank starts the next piece; with no blank, 65 bytes go out. Searching from byte 1
    // keeps every piece nonempty. Example: a 70-byte line with blanks at 10 and 40 sends bytes
    // 0..39 and keeps 30 bytes that begin with the blank.
    while (fLine.size() - start > kMaxPiece) {
      std::string_view rest = std::string_view(fLine).substr(start);
      std::size_t cut = rest.substr(1, kMaxPiece).rfind(' ');
      std::size_t length1 = cut == std::string_view::npos ? kMaxPiece : cut + 1;
      Emit(rest.substr(0, length1), true);
      start += length1;
    }
    fLine.erase(0, start);
    // Without a line end in this chunk, the partial line waits in fLine for the next Write or for
    // Finish.
    if (end == length) {
      break;
    }
    EndLine();
    if (data[end] == '\r') {
      // A CR as the last byte of a chunk may be the first half of CR LF.
      if (end + 1 == length) {
        fPendingCR = true;
      } else if (data[end + 1] == '\n') {
        ++end;
      }
    }
    i = end + 1;
  }
}

void QuotedPrintableEncoder::EndLine() {
  std::string_view rest = fLine;
  while (rest.size() > kMaxPiece) {
    std::size_t cut = rest.substr(1, kMaxPiece).rfind(' ');
    std::size_t length = cut == std::string_view::npos ? kMaxPiece : cut + 1;
    Emit(rest.substr(0, length), true);
    rest.remove_prefix(length);
  }
  // The last piece has no trailing '=', which makes it a hard line end; an empty line sends an
  // empty output line.
  Emit(rest, false);
  fLine.clear();
}

void QuotedPrintableEncoder::Finish() {
  // An empty fLine sends nothing, so input that ends with a line end gets no extra empty output
  // line.
  if (!fLine.empty()) {
    EndLine();
  }
  fPendingCR = false;
}

void QuotedPrintableEncoder::Emit(std::string_view piece, bool soft) {
  std::string line;
  line.reserve(piece.size() + 8);
  for (std::size_t i = 0; i < piece.size(); ++i) {
    auto c = static_cast<unsigned char>(piece[i]);
    // A blank right before a line end is escaped as =20, as quoted-printable requires.
    bool lastBlank = c == ' ' && i + 1 == piece.size();
    if (NeedsEscape(c) || lastBlank) {
      AppendEscaped(line, c);
    } else {
      line += static_cast<char>(c);
    }
  }
  if (soft) {
    line += '=';
  }
  fSink(line);
}

// ---- Quoted-printable decoding --------------------------------------------------------------------------

void QuotedPrintableDecoder::DecodeLine(std::string_view line) {
  // A trailing '=' joins this line to the next without a break. The break owed by the previous
  // hard line is written only now that another line is known to follow, which leaves the last
  // break to Finish.
  bool soft = !line.empty() && line.back() == '=';
  if (soft) {
    line.remove_suffix(1);
  }
  fBuffer.clear();
  if (fPendingBreak) {
    fBuffer += "\r\n";
    fPendingBreak = false;
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    // '=' with two hex digits after it becomes one byte; any other '=' is copied as it is.
    if (line[i] == '=' && i + 2 < line.size() && plat::HexDigitValue(line[i + 1]) >= 0 &&
        plat::HexDigitValue(line[i + 2]) >= 0) {
      fBuffer += static_cast<char>(plat::HexDigitValue(line[i + 1]) * 16 + plat::HexDigitValue(line[i + 2]));
      i += 2;
    } else {
      fBuffer += line[i];
    }
  }
  fPendingBreak = !soft;
  fOutput.WriteBuffer(fBuffer.data(), static_cast<std::int64_t>(fBuffer.size()));
}

void QuotedPrintableDecoder::Finish(bool keepLastLineEnd) {
  // Decode passes true, so its output always ends with CR LF when the last line was hard.
  if (fPendingBreak && keepLastLineEnd) {
    fOutput.WriteBuffer("\r\n", 2);
  }
  fPendingBreak = false;
}

TQuotedPrintable::TQuotedPrintable(TStream* stream, TStrings* lines) : fStream(stream), fLines(lines) {
  OSTWICK_CHECK(fStream != nullptr && fLines != nullptr, "the coder is given its stream and its lines");
}

void TQuotedPrintable::Encode() {
  fLines->Clear();
  // Reads the stream from position 0 in 64 KiB chunks. The encoder carries the line and a pending
  // CR across chunks, so chunk boundaries do not change the output.
  QuotedPrintableEncoder encoder([this](const std::string& line) { fLines->Add(line); });
  fStream->SetPosition(0);
  char buffer[65536];
  for (;;) {
    std::int64_t n = fStream->Read(buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    encoder.Write(buffer, static_cast<std::size_t>(n));
  }
  encoder.Finish();
}

void TQuotedPrintable::Decode() {
  // The stream is not moved first, so decoded bytes are written at its current position.
  QuotedPrintableDecoder decoder(*fStream);
  for (int i = 0; i < fLines->Count(); ++i) {
    decoder.DecodeLine(fLines->Get(i));
  }
  decoder.Finish(true);
}

// ---- Base64 -------------------------------------------------------------------------------------------

std::string EncodeBase64Block(std::string_view bytes) {
  std::string out;
  // Four characters per three bytes, with the last group rounded up.
  out.reserve((bytes.size() + 2) / 3 * 4);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    EncodeGroup(p + i, std::min<std::size_t>(3, bytes.size() - i), out);
  }
  return out;
}

std::string DecodeBase64Block(std::string_view text) {
  // Any byte outside the alphabet and '=', blanks and line breaks included, throws EInOutError.
  // Six bits are added per character and a byte is emitted whenever eight are held. Example:
  // "TWE=" yields 0x4D 0x61 0x00, and dropping one byte for the '=' leaves "Ma".
  const auto& values = Base64Values();
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = values[static_cast<unsigned char>(c)];
    if (v < 0) {
      throw EInOutError("Invalid Character");
    }
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  std::size_t padding = 0;
  while (padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  out.resize(out.size() > padding ? out.size() - padding : 0);
  return out;
}

void AppendBase64Lines(std::string_view bytes, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  out.reserve(out.size() + (bytes.size() + kBase64LineBytes - 1) / kBase64LineBytes * 78);
  // Every line, the last one included, ends with CR LF. Because 57 is a multiple of 3, padding can
  // appear only on the last line, and empty input appends nothing.
  for (std::size_t line = 0; line < bytes.size(); line += kBase64LineBytes) {
    std::size_t end = std::min(bytes.size(), line + kBase64LineBytes);
    for (std::size_t i = line; i < end; i += 3) {
      EncodeGroup(p + i, std::min<std::size_t>(3, end - i), out);
    }
    out += "\r\n";
  }
}

// ---- Encoded words -------------------------------------------------------------------------------------

std::string DecodeEncodedWords(const std::string& text) {
  // Blanks between two decoded words are dropped, so words split for length join again. Example:
  // "=?utf-8?Q?a?= =?utf-8?Q?b?=" gives "ab", while "x =?utf-8?Q?a?=" keeps "x ".
  std::string out;
  std::size_t pos = 0;
  bool afterWord = false;
  while (pos < text.size()) {
    std::size_t start = text.find("=?", pos);
    EncodedWord word;
    std::string decoded;
    if (start == std::string::npos) {
      out.append(text, pos, std::string::npos);
      break;
    }
    if (!ParseEncodedWord(text, start, word)) {
      // If no "?=" follows anywhere, the rest is copied and decoding ends; otherwise "=?" is
      // copied, the search resumes two bytes later, and the next word is not treated as adjacent.
      if (text.find("?=", start + 2) == std::string::npos) {
        out.append(text, pos, std::string::npos);
        break;
      }
      out.append(text, pos, start + 2 - pos);
      pos = start + 2;
      afterWord = false;
      continue;
    }
    std::string_view between = std::string_view(text).substr(pos, start - pos);
    if (!(afterWord && IsBlank(between))) {
      out.append(between);
    }
    if (DecodeWordText(word, decoded)) {
      out += decoded;
      afterWord = true;
    } else {
      // A word that cannot be decoded is kept as written, and the blanks before the next word are
      // kept.
      out.append(text, start, word.end - start);
      afterWord = false;
    }
    pos = word.end;
  }
  return out;
}
