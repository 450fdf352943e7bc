/*
 * Converts property values to and from text: integers in decimal or "$" hexadecimal, floats
 * including INF and NAN, and component references by name. The parsers report failure through
 * their bool result. FormatFloat writes float text that ParseFloat accepts, using the INF, -INF
 * and NAN spellings for the special values. ComponentRefName writes the "Owner.Name" form that
 * FindComponentRef reads back, with the owner resolved either as root or through
 * FindGlobalComponent.
 */
#include "framework/classes/ValueText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/classes/Component.h"
#include "framework/rtl/SysUtils.h"
#include "platform/core/Ascii.h"

namespace valuetext {

namespace {

using plat::HexDigitValue;

}  // namespace

// The sign is taken once up front and applies to both forms, so "-$10" gives -16. A lone "+" or
// "-" fails.
bool ParseInteger(std::string_view text, std::int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  std::uint64_t magnitude = 0;
  if (text[0] == '$') {
    text.remove_prefix(1);
    // At most 16 hex digits are allowed, so the magnitude cannot overflow 64 bits.
    if (text.empty() || text.size() > 16) {
      return false;
    }
    for (char c : text) {
      const int d = HexDigitValue(c);
      if (d < 0) {
        return false;
      }
      magnitude = magnitude * 16 + static_cast<std::uint64_t>(d);
    }
    // Hexadecimal is a bit pattern: $FFFFFFFF is the 32-bit -1 only where the property is 32 bits wide, so
    // values up to 32 bits keep their unsigned meaning; 64-bit patterns wrap.
    value = static_cast<std::int64_t>(magnitude);
    if (negative) {
      value = -value;
    }
    return true;
  }
  // from_chars on an unsigned type rejects a second sign, so "--5" fails. It reports out_of_range
  // above the uint64 maximum, and the end check rejects trailing characters.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return false;
  }
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // A negative value may be one larger than the int64 maximum. "-9223372036854775808" is built
    // directly as the minimum, because negating that magnitude as int64 would overflow.
    if (magnitude > kMaxPositive + 1) {
      return false;
    }
    value = magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > kMaxPositive) {
      return false;
    }
    value = static_cast<std::int64_t>(magnitude);
  }
  return true;
}

// The special words are matched case-insensitively before the character filter, which would
// otherwise reject their letters.
bool ParseFloat(std::string_view text, long double& value) {
  if (SameText(std::string(text), "INF")) {
    value = std::numeric_limits<long double>::infinity();
    return true;
  }
  if (SameText(std::string(text), "-INF")) {
    value = -std::numeric_limits<long double>::infinity();
    return true;
  }
  if (SameText(std::string(text), "NAN")) {
    value = std::numeric_limits<long double>::quiet_NaN();
    return true;
  }
  // Only "+" is stripped, because from_chars accepts a leading "-" but not "+".
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 200) {
    return false;
  }
  // Only plain decimal forms: digits, one ".", an exponent.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) {
      return false;
    }
  }
  // The general format accepts both fixed and scientific notation. The end check rejects text that
  // only starts with a number.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return ec == std::errc() && end == text.data() + text.size();
}

// to_chars without a precision gives the shortest text that round-trips in the type it is given.
// The value is therefore narrowed first, so a Single 0.1 prints "0.1" rather than its long double
// expansion.
std::string FormatFloat(long double value, TFloatType type) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  char buf[128];
  std::to_chars_result r{};
  switch (type) {
    case ftSingle:
      r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
      break;
    case ftDouble:
      r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value));
      break;
    case ftExtended:
      r = std::to_chars(buf, buf + sizeof buf, value);
      break;
  }
  std::string text(buf, r.ptr);
  // Keep the text a float literal: "1" becomes "1.0" (an exponent form already is one).
  if (text.find_first_of(".eEn") == std::string::npos) {
    text += ".0";
  }
  return text;
}

// Example: Button1 owned by Form2, seen from Form1, gives "Form2.Button1". Seen from Form2 it
// gives just "Button1".
std::string ComponentRefName(const TComponent* component, const TComponent* root) {
  const TComponent* owner = component->Owner();
  if (component == root || owner == nullptr || owner == root) {
    return component->Name();
  }
  return owner->Name() + "." + component->Name();
}

// Only the first dot splits, so "A.B.C" looks up owner "A" and then its component "B.C".
TComponent* FindComponentRef(TComponent* root, std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    if (root == nullptr) {
      return nullptr;
    }
    // Root itself matches only when it has a non-empty name. Otherwise an empty name would match
    // an unnamed root.
    if (SameText(root->Name(), std::string(name)) && !root->Name().empty()) {
      return root;
    }
    return root->FindComponent(std::string(name));
  }
  const std::string ownerName(name.substr(0, dot));
  TComponent* owner =
      (root != nullptr && SameText(root->Name(), ownerName)) ? root : FindGlobalComponent(ownerName);
  return owner == nullptr ? nullptr : owner->FindComponent(std::string(name.substr(dot + 1)));
}

}  // namespace valuetext
