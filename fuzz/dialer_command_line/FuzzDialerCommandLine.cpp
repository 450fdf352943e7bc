// The dialer's command line and the password it is handed in a private file, on arbitrary bytes.
// - The arguments: entry, user and password are the first three words that are not "/nodlg", in order;
//   "/nodlg" in any case anywhere sets the quiet mode; a password file is named only in the password's
//   place; nothing else is taken.
// - The password file: whatever bytes the runner writes (NUL, line ends, any length up to the bound) come
//   back from the dialer's reading exactly; a longer file is refused; the file is gone afterwards either
//   way.
//
// Input: the password's bytes, a NUL, then the command line's words separated by NUL bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "network/dialup/DialerPassword.h"
#include "platform/core/Ascii.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\0', start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) {
      return words;
    }
    start = end + 1;
  }
}

void CheckArguments(const std::vector<std::string>& words) {
  const DialerArguments args = ParseDialerArguments(words);
  std::vector<std::string> fields;
  bool quiet = false;
  for (const std::string& word : words) {
    if (plat::SameAscii(word, "/nodlg")) {
      quiet = true;
    } else if (fields.size() < 3) {
      fields.push_back(word);
    }
  }
  fields.resize(3);
  Check(args.noDialog == quiet);
  Check(args.entry == fields[0]);
  Check(args.user == fields[1]);
  std::string named;
  if (IsPasswordFileArgument(fields[2], &named)) {
    Check(args.password.empty() && args.passwordFile == named);
  } else {
    Check(args.password == fields[2] && args.passwordFile.empty());
  }
}

void CheckPasswordFile(const std::string& password) {
  std::string error;
  const std::string file = WriteDialerPasswordFile(password, &error);
  Check(!file.empty());
  std::string read;
  const std::string failure = TakeDialerPasswordFile(file, read);
  if (password.size() <= kMaxDialPassword) {
    Check(failure.empty() && read == password);
  } else {
    Check(!failure.empty() && read.empty());
  }
  Check(::access(file.c_str(), F_OK) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  CheckPasswordFile(input.substr(0, split));
  if (split != std::string::npos) {
    CheckArguments(SplitAtNul(input.substr(split + 1)));
  }
  return 0;
}
