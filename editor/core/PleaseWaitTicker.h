// The ticker of the progress window: a row of dashes that grows by one at every tick and starts again
// with a single dash once it would be longer than kMaxTickerDashes.
#pragma once

#include <string>

inline constexpr int kInitialTickerDashes = 37;
inline constexpr int kMaxTickerDashes = 36;

class PleaseWaitTicker {
 public:
  const std::string& Text() const { return fText; }
  // Advances by one dash and gives the new text.
  const std::string& Tick() {
    fText += '-';
    if (fText.size() > static_cast<std::size_t>(kMaxTickerDashes)) {
      fText = "-";
    }
    return fText;
  }

 private:
  std::string fText = std::string(kInitialTickerDashes, '-');
};
