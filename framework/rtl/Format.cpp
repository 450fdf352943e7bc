// The system's Format.
#include <algorithm>
#include <cinttypes>
#include <climits>

#include "framework/rtl/FloatFormat.h"
#include "framework/rtl/SysUtils.h"

namespace {

// Keeps references to the format, arguments and settings, so they must outlive the object. fNext
// is the index of the next argument and is moved by explicit "n:" indexes.
class Formatter {
 public:
  Formatter(const std::string& format, const std::vector<TVarRec>& args, const TFormatSettings& settings)
      : fFormat(format), fArgs(args), fSettings(settings) {}

  std::string Run() {
    std::string out;
    std::size_t i = 0;
    while (i < fFormat.size()) {
      std::size_t percent = fFormat.find('%', i);
      if (percent == std::string::npos) {
        // Literal text is copied as is; "%%" gives "%", and every other "%" is handed to
        // Specifier, which advances i past the specifier. A lone "%" at the end is invalid.
        out.append(fFormat, i, std::string::npos);
        break;
      }
      out.append(fFormat, i, percent - i);
      i = percent + 1;
      if (i < fFormat.size() && fFormat[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      out += Specifier(i);
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '" + fFormat + "' invalid or incompatible with argument");
  }

  // A number, or "*" taking one from the arguments; -1 when neither is present.
  int Number(std::size_t& i) {
    // A "*" consumes the next argument, which must be an integer, and clamps it to 0..100000; a
    // negative value becomes 0.
    if (i < fFormat.size() && fFormat[i] == '*') {
      ++i;
      const TVarRec& arg = Next();
      if (arg.VType() != TVarRec::Kind::vtInteger && arg.VType() != TVarRec::Kind::vtInt64)
        Invalid();
      return static_cast<int>(std::clamp<std::int64_t>(arg.AsInt(), 0, 100000));
    }
    if (i >= fFormat.size() || fFormat[i] < '0' || fFormat[i] > '9')
      return -1;
    int value = 0;
    while (i < fFormat.size() && fFormat[i] >= '0' && fFormat[i] <= '9') {
      // Digits are capped at 100000, so a long run cannot overflow.
      value = std::min(value * 10 + (fFormat[i] - '0'), 100000);
      ++i;
    }
    return value;
  }

  const TVarRec& Next() {
    // Running out of arguments is a format error.
    if (fNext >= fArgs.size())
      Invalid();
    return fArgs[fNext++];
  }

  std::string Specifier(std::size_t& i) {
    // The first number may be an index or a width; a following ":" makes it the 0-based index.
    // With arguments a and b, "%1:s %0:s %s" gives "b a b", since the last "%s" continues from
    // index 1.
    int first = Number(i);
    if (i < fFormat.size() && fFormat[i] == ':') {
      // "%:" without a number resets to the first argument.
      if (first < 0)
        first = 0;
      fNext = static_cast<std::size_t>(first);
      ++i;
      first = -2;  // the index was given; the width follows
    }
    bool left = false;
    if (i < fFormat.size() && fFormat[i] == '-') {
      left = true;
      ++i;
    }
    int width = first >= 0 ? first : Number(i);
    int precision = -1;
    if (i < fFormat.size() && fFormat[i] == '.') {
      ++i;
      precision = Number(i);
      // A "." without digits means precision 0.
      if (precision < 0)
        precision = 0;
    }
    if (i >= fFormat.size())
      Invalid();
    // The type letter is case-insensitive.
    char type = UpCase(fFormat[i++]);
    std::string text = Convert(type, precision);
    // The width only pads with spaces, on the right for "-"; it never truncates.
    if (width > 0 && static_cast<int>(text.size()) < width) {
      std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    return text;
  }

  static std::string MinDigits(std::string digits, int precision) {
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
      digits.erase(0, 1);
    // Zeros are inserted after the sign: "-5" with precision 3 gives "-005".
    if (precision > 0 && static_cast<int>(digits.size()) < precision) {
      digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    }
    return negative ? "-" + digits : digits;
  }

  std::string Convert(char type, int precision) {
    const TVarRec& arg = Next();
    const bool isInteger = arg.VType() == TVarRec::Kind::vtInteger || arg.VType() == TVarRec::Kind::vtInt64;
    switch (type) {
      case 'D':
        if (!isInteger)
          Invalid();
        return MinDigits(std::to_string(arg.AsInt()), precision);
      case 'U': {
        if (!isInteger)
          Invalid();
        // A 32-bit integer is reinterpreted as unsigned 32-bit, so -1 gives 4294967295; a 64-bit
        // integer is reinterpreted as unsigned 64-bit.
        std::uint64_t v = arg.VType() == TVarRec::Kind::vtInteger
                              ? static_cast<std::uint32_t>(static_cast<std::int32_t>(arg.AsInt()))
                              : static_cast<std::uint64_t>(arg.AsInt());
        return MinDigits(std::to_string(v), precision);
      }
      case 'X': {
        if (!isInteger)
          Invalid();
        // The 32-bit IntToHex overload is chosen for 32-bit integers.
        std::string hex = arg.VType() == TVarRec::Kind::vtInteger ? IntToHex(static_cast<int>(arg.AsInt()), 0)
                                                                  : IntToHex(arg.AsInt(), 0);
        return MinDigits(hex, precision);
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M':
        return FloatText(type, arg, precision);
      case 'S':
        if (arg.VType() == TVarRec::Kind::vtString || arg.VType() == TVarRec::Kind::vtChar) {
          const std::string& s = arg.AsString();
          // Precision caps the length of a string or char; booleans print "True" or "False"; any
          // other kind is invalid.
          return precision >= 0 && static_cast<std::size_t>(precision) < s.size()
                     ? s.substr(0, static_cast<std::size_t>(precision))
                     : s;
        }
        if (arg.VType() == TVarRec::Kind::vtBoolean)
          return arg.AsInt() ? "True" : "False";
        Invalid();
      case 'P':
        if (arg.VType() != TVarRec::Kind::vtPointer)
          Invalid();
        // Only pointer arguments are accepted, printed with IntToHex and a digit count of 16.
        return IntToHex(arg.AsInt(), 16);
      default:
        Invalid();
    }
  }

  std::string FloatText(char type, const TVarRec& arg, int precision) {
    double value = 0;
    // Only vtExtended values are accepted.
    if (arg.VType() == TVarRec::Kind::vtExtended) {
      value = arg.AsFloat();
    } else if (arg.VType() == TVarRec::Kind::vtInteger || arg.VType() == TVarRec::Kind::vtInt64) {
      Invalid();  // as the system: integers are not floats
    } else {
      Invalid();
    }
    switch (type) {
      case 'E':
        // For "E" and "G" the precision gives significant digits (default 15); for "F", "N" and
        // "M" it gives decimals (defaults 2, 2 and CurrencyDecimals), with 17 significant digits
        // allowed.
        return FloatToStrF(value, ffExponent, precision < 0 ? 15 : precision, 3, fSettings);
      case 'F':
        return FloatToStrF(value, ffFixed, 17, precision < 0 ? 2 : precision, fSettings);
      case 'G':
        return FloatToStrF(value, ffGeneral, precision < 0 ? 15 : precision, 3, fSettings);
      case 'N':
        return FloatToStrF(value, ffNumber, 17, precision < 0 ? 2 : precision, fSettings);
      default:
        return FloatToStrF(value, ffCurrency, 17, precision < 0 ? fSettings.CurrencyDecimals : precision,
                           fSettings);
    }
  }

  const std::string& fFormat;
  const std::vector<TVarRec>& fArgs;
  const TFormatSettings& fSettings;
  std::size_t fNext = 0;
};

}  // namespace

std::string Format(const std::string& format, std::initializer_list<TVarRec> args) {
  // The arguments are copied into a vector, and the global FormatSettings are used.
  return Format(format, std::vector<TVarRec>(args), FormatSettings);
}

std::string Format(const std::string& format, const std::vector<TVarRec>& args) {
  return Format(format, args, FormatSettings);
}

std::string Format(const std::string& format, const std::vector<TVarRec>& args,
                   const TFormatSettings& settings) {
  // The temporary Formatter lives only during Run, while the referenced arguments are still valid.
  return Formatter(format, args, settings).Run();
}
