// Quoted-printable: any lines decode; any bytes encode into lines of at most 65 characters before
// escaping that decode to the same text with CR LF line ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network/mail/MsMime.h"

namespace {

// Turns each CR, LF or CR LF into one CR LF and ends non-empty text with one; for example
// "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n".
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      // Skips the LF of a CR LF pair so the pair yields one line end, not two.
      i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 1 : 0;
    } else {
      out += text[i];
    }
  }
  // The size test keeps compare from reading before the start of a one-character result.
  if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)) {
    out += "\r\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  TStringList raw;
  raw.SetText(text);
  TStringStream decodedRaw;
  // The decoded result goes unused; any text must simply decode.
  TQuotedPrintable(&decodedRaw, &raw).Decode();

  TStringStream source(text);
  TStringList lines;
  TQuotedPrintable(&source, &lines).Encode();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    std::size_t characters = 0;
    for (std::size_t at = 0; at < line.size(); ++at, ++characters) {
      // An '=' with two more characters after it counts as a single character, so "=3D" adds one.
      at += line[at] == '=' && at + 2 < line.size() ? 2 : 0;
    }
    if (characters > 66) {
      __builtin_trap();
    }
  }
  TStringStream decoded;
  TQuotedPrintable(&decoded, &lines).Decode();
  // The decoder ends its lines with CR LF, so the input is compared in that form.
  if (decoded.DataString() != WithCrLf(text)) {
    __builtin_trap();
  }
  return 0;
}
