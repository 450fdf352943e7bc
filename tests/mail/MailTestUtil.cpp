/*
 * Helpers shared by the mail tests. Encode and Decode move a TmsMessage to and from text through a
 * TStringStream, and CrLfLines and Hex turn output into values tests can compare. BinaryBytes
 * makes repeatable test data, and PythonParse and PythonMake run tests/data/mail/pymail.py with
 * /usr/bin/python3. A failing script run shows as a single "python failed:" line or an empty
 * string.
 */
#include "tests/mail/MailTestUtil.h"

#include <sstream>

namespace mailtest {

namespace {

std::string PyMail() {
  return testsupport::SourceDir() + "/tests/data/mail/pymail.py";
}

}  // namespace

std::string Encode(TmsMessage& message) {
  TStringStream stream;
  message.SaveToStream(stream);
  return stream.DataString();
}

void Decode(const std::string& text, TmsMessage& message) {
  TStringStream stream(text);
  message.LoadFromStream(stream);
}

// A last piece without CR LF still becomes a line, so "a\r\nb" and "a\r\nb\r\n" both give {"a",
// "b"}. Empty text gives no lines.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Lowercase, two digits per byte: 0xF6 gives "f6".
std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Each byte is (i * 7 + i / 256) mod 256. Bytes 0, 1 and 2 are 0, 7 and 14, and byte 256 is 1, so
// each block of 256 is shifted by one from the last.
std::string BinaryBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  }
  return bytes;
}

bool HavePythonEmail() {
  return testsupport::HavePythonModule("email.policy");
}

// A non-zero exit gives a single "python failed:" line with the output, so a comparison fails and
// shows it.
std::vector<std::string> PythonParse(const std::string& messageFile, const std::string& mode) {
  int status = -1;
  std::string out = testsupport::RunProgramOutput({"/usr/bin/python3", PyMail(), mode, messageFile}, &status);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return status == 0 ? lines : std::vector<std::string>{"python failed: " + out};
}

// Returns the file the script wrote, or an empty string on a non-zero exit.
std::string PythonMake(const std::string& kind, const std::string& file,
                       const std::vector<std::string>& attachments) {
  std::vector<std::string> argv{"/usr/bin/python3", PyMail(), "make", kind, file};
  argv.insert(argv.end(), attachments.begin(), attachments.end());
  int status = -1;
  testsupport::RunProgramOutput(argv, &status);
  return status == 0 ? testsupport::ReadFile(file) : std::string();
}

}  // namespace mailtest
