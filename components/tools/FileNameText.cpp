// File names in edit texts.
#include "components/tools/FileNameText.h"

#include <algorithm>

#include "components/tools/UxUtils.h"
#include "framework/rtl/SysUtils.h"

namespace tooledit {

std::string ClipFileName(const std::string& text) {
  if (!text.empty() && FileExists(text)) {
    return text;
  }
  return uxutils::CommandLineToken(text, 0);
}

std::string QuoteFileName(const std::string& name) {
  // Every character the command-line split breaks at counts as a blank, so that the name reads back whole.
  const bool blank =
      std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
  if (blank && name[0] != '"') {
    return "\"" + name + "\"";
  }
  return name;
}

}  // namespace tooledit
