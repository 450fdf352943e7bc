// Integer and float conversions and Format.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/rtl/SysUtils.h"

namespace {

struct IntCase {
  const char* text;
  bool valid;
  int value;
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

// Each row checks both entry points. A valid text must give the same value from StrToInt and from
// StrToIntDef. An invalid one must make StrToIntDef return its default 77, and StrToInt must throw
// EConvertError with the quoted text in the message.
TEST_P(StrToIntTest, ReadsOrRejects) {
  const IntCase& c = GetParam();
  if (c.valid) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(StrToIntDef(c.text, 77), c.value);
  } else {
    EXPECT_EQ(StrToIntDef(c.text, 77), 77) << c.text;
    try {
      StrToInt(c.text);
      // Reached only if StrToInt returned instead of throwing, so a rejected text that parses
      // fails the case here.
      FAIL() << "accepted '" << c.text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid integer value");
    }
  }
}

// The rows pin the grammar StrToInt accepts: an optional sign, leading blanks but no trailing or
// inner ones, and decimal or hex with a "$", "0x", "0X" or "x" prefix, all within 32 bits. Hex
// digits are taken as the bit pattern, so "$FFFFFFFF" is -1 and "$80000000" the minimum, while
// decimal "2147483648" is out of range and rejected. A sign or prefix with no digits after it is
// rejected too.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntTest,
    ::testing::Values(IntCase{"0", true, 0}, IntCase{"42", true, 42}, IntCase{"-42", true, -42},
                      IntCase{"+42", true, 42}, IntCase{"007", true, 7}, IntCase{"  12", true, 12},
                      IntCase{"2147483647", true, 2147483647}, IntCase{"-2147483648", true, -2147483647 - 1},
                      IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
                      IntCase{"99999999999999999999", false, 0}, IntCase{"$FF", true, 255},
                      IntCase{"$ff", true, 255}, IntCase{"0x1F", true, 31}, IntCase{"0X1f", true, 31},
                      IntCase{"x10", true, 16}, IntCase{"-$10", true, -16},
                      IntCase{"$7FFFFFFF", true, 2147483647}, IntCase{"$FFFFFFFF", true, -1},
                      IntCase{"$80000000", true, -2147483647 - 1}, IntCase{"$100000000", false, 0},
                      IntCase{"", false, 0}, IntCase{" ", false, 0}, IntCase{"-", false, 0},
                      IntCase{"+", false, 0}, IntCase{"$", false, 0}, IntCase{"0x", false, 0},
                      IntCase{"12 ", false, 0}, IntCase{"1 2", false, 0}, IntCase{"12a", false, 0},
                      IntCase{"1.0", false, 0}, IntCase{"1e3", false, 0}, IntCase{"$G1", false, 0},
                      IntCase{"--1", false, 0}, IntCase{"abc", false, 0}));

// The 64-bit reader keeps the same rules with the wider range: sixteen hex F's give -1, while
// seventeen hex digits, or decimal one past the maximum, throw.
TEST(StrToInt64, RangeAndHex) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("0x100000000"), 4294967296LL);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64("$1FFFFFFFFFFFFFFFF"), EConvertError);
  EXPECT_EQ(StrToInt64Def("x", -5), -5);
}

// IntToHex takes its second argument as a minimum width. It pads with zeros but never drops
// digits, as 0x12345 at width 2 shows. Negatives print as their two's-complement pattern in the
// width of the argument type: eight digits for int, sixteen for int64_t.
TEST(IntToStr, Forms) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-17), "-17");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(255, 0), "FF");
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(static_cast<std::int64_t>(-1), 2), "FFFFFFFFFFFFFFFF");
}

// StrToBool takes "true"/"false" in any case and any integer, where only zero is false; other
// words throw. BoolToStr gives "-1" for true by default, and the word form when its second
// argument is true.
TEST(StrToBool, Forms) {
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_TRUE(StrToBool("-1"));
  EXPECT_TRUE(StrToBool("5"));
  EXPECT_FALSE(StrToBool("False"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_THROW(StrToBool("yes"), EConvertError);
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false, true), "False");
}

struct FloatCase {
  double value;
  const char* text;
};

class FloatToStrTest : public ::testing::TestWithParam<FloatCase> {};

// General format under the invariant settings: at most fifteen significant digits, no trailing
// zeros, and negative zero printed as "0".
TEST_P(FloatToStrTest, GeneralFormat) {
  EXPECT_EQ(FloatToStr(GetParam().value, TFormatSettings::Invariant()), GetParam().text);
}

// 0.1 + 0.2 is 0.30000000000000004 in binary, which rounds to "0.3" at fifteen digits.
// 999999999999999 still fits in fifteen digits, but 1e15 needs sixteen in plain form and switches
// to "1E15". Small values stay plain down to 0.0001 and switch at 1E-5. Exponents carry no plus
// sign and no leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatToStrTest,
    ::testing::Values(FloatCase{0, "0"}, FloatCase{-0.0, "0"}, FloatCase{1, "1"}, FloatCase{-1, "-1"},
                      FloatCase{1.5, "1.5"}, FloatCase{-2.25, "-2.25"}, FloatCase{0.1, "0.1"},
                      FloatCase{0.1 + 0.2, "0.3"}, FloatCase{1.0 / 3, "0.333333333333333"},
                      FloatCase{2.0 / 3, "0.666666666666667"}, FloatCase{100, "100"},
                      FloatCase{123456789012345.0, "123456789012345"},
                      FloatCase{999999999999999.0, "999999999999999"}, FloatCase{1e15, "1E15"},
                      FloatCase{1234567890123456.0, "1.23456789012346E15"}, FloatCase{1.5e20, "1.5E20"},
                      FloatCase{0.0001, "0.0001"}, FloatCase{0.00012345, "0.00012345"},
                      FloatCase{0.00001, "1E-5"}, FloatCase{1.5e-7, "1.5E-7"}, FloatCase{-1e-10, "-1E-10"},
                      FloatCase{1e300, "1E300"}, FloatCase{3.14159265358979, "3.14159265358979"},
                      FloatCase{12345.678, "12345.678"}, FloatCase{1e-300, "1E-300"}));

// NaN and the infinities come out as fixed words. The separator from the settings replaces the
// point in both plain and exponent forms.
TEST(FloatToStr, SpecialValuesAndSeparator) {
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
  TFormatSettings comma = TFormatSettings::Invariant();
  comma.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(2.5, comma), "2,5");
  EXPECT_EQ(FloatToStr(2.5e-9, comma), "2,5E-9");
}

// The arguments after the format are precision (significant digits) and digits after the point.
// -0.004 rounds to zero and loses its sign. ffExponent pads the exponent to the digits argument,
// "E+03" for 2 but "E-4" for 0. ffCurrency puts negatives in parentheses. A value too large for
// the precision falls back to exponent form even under ffFixed. 2/3 is first cut to four
// significant digits, 0.6667, then padded to six decimals.
TEST(FloatToStrF, Formats) {
  const TFormatSettings s = TFormatSettings::Invariant();
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, s), "1234.57");
  EXPECT_EQ(FloatToStrF(-0.004, ffFixed, 15, 2, s), "0.00");
  EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2, s), "1,234,567.89");
  EXPECT_EQ(FloatToStrF(-1234.5, ffNumber, 15, 0, s), "-1,235");  // an exact tie rounds away from zero
  EXPECT_EQ(FloatToStrF(0.125, ffFixed, 15, 2, s), "0.13");
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 5, 2, s), "1.2345E+03");
  EXPECT_EQ(FloatToStrF(0.000123, ffExponent, 3, 0, s), "1.23E-4");
  EXPECT_EQ(FloatToStrF(12.5, ffCurrency, 15, 2, s), "$12.50");
  EXPECT_EQ(FloatToStrF(-12.5, ffCurrency, 15, 2, s), "($12.50)");
  EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2, s), "1E20");
  EXPECT_EQ(FloatToStrF(2.0 / 3, ffFixed, 4, 6, s), "0.666700");
}

// In these patterns "0" forces a digit and "#" prints one only when it is significant, so "#"
// alone gives an empty string for zero. "," turns on thousand grouping, "E+00" selects exponent
// form, and quoted text is copied. Sections split by ";" give the positive, negative and zero
// forms. "0.0#" keeps the second decimal only when it is nonzero after rounding.
TEST(FormatFloat, Patterns) {
  const TFormatSettings s = TFormatSettings::Invariant();
  EXPECT_EQ(FormatFloat("0.00", 3.14159, s), "3.14");
  EXPECT_EQ(FormatFloat("#.##", 0.5, s), ".5");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, s), "1,234,567.89");
  EXPECT_EQ(FormatFloat("000", 7, s), "007");
  EXPECT_EQ(FormatFloat("#", 0, s), "");
  EXPECT_EQ(FormatFloat("0", -2.6, s), "-3");
  // The negative section is chosen and prints the magnitude, so the parentheses are the only mark
  // of the sign.
  EXPECT_EQ(FormatFloat("0.0;(0.0);zero", -2.5, s), "(2.5)");
  EXPECT_EQ(FormatFloat("0.0;(0.0);zero", 0, s), "zero");
  EXPECT_EQ(FormatFloat("0.00E+00", 12345, s), "1.23E+04");
  EXPECT_EQ(FormatFloat("\"Total: \"0", 12, s), "Total: 12");
  EXPECT_EQ(FormatFloat("0.0#", 1.5, s), "1.5");
  EXPECT_EQ(FormatFloat("0.0#", 1.256, s), "1.26");
}

struct ParseFloatCase {
  const char* text;
  bool valid;
  double value;
};

class StrToFloatTest : public ::testing::TestWithParam<ParseFloatCase> {};

// On failure only the return value and the throw from StrToFloat are checked, not what
// TryStrToFloat left in value.
TEST_P(StrToFloatTest, ReadsOrRejects) {
  const ParseFloatCase& c = GetParam();
  double value = -99;
  EXPECT_EQ(TryStrToFloat(c.text, value, TFormatSettings::Invariant()), c.valid) << c.text;
  if (c.valid) {
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  } else {
    EXPECT_THROW(StrToFloat(c.text, TFormatSettings::Invariant()), EConvertError);
  }
}

// Blanks around the number are allowed, but a bare "." or an exponent marker with no digits is
// not. Overflow past the double range ("1e400") is rejected, while underflow ("1e-400") reads as
// zero. Under the invariant point separator, a comma, hex, "inf", "nan" and inner blanks are all
// rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToFloatTest,
    ::testing::Values(
        ParseFloatCase{"1", true, 1}, ParseFloatCase{"-1.5", true, -1.5}, ParseFloatCase{"+.5", true, 0.5},
        ParseFloatCase{"5.", true, 5}, ParseFloatCase{" 2.5 ", true, 2.5}, ParseFloatCase{"1E3", true, 1000},
        ParseFloatCase{"1.5e-2", true, 0.015}, ParseFloatCase{"1e+2", true, 100},
        ParseFloatCase{"1e400", false, 0}, ParseFloatCase{"1e-400", true, 0}, ParseFloatCase{"", false, 0},
        ParseFloatCase{".", false, 0}, ParseFloatCase{"1,5", false, 0}, ParseFloatCase{"1.2.3", false, 0},
        ParseFloatCase{"1e", false, 0}, ParseFloatCase{"inf", false, 0}, ParseFloatCase{"nan", false, 0},
        ParseFloatCase{"0x10", false, 0}, ParseFloatCase{"1 000", false, 0}));

TEST(StrToFloat, MessageAndSeparatorAndRoundTrip) {
  try {
    StrToFloat("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
  // Changing only DecimalSeparator changes what is read: the comma is accepted and the point is
  // then rejected.
  TFormatSettings comma = TFormatSettings::Invariant();
  comma.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloat("1,25", comma), 1.25);
  EXPECT_THROW(StrToFloat("1.25", comma), EConvertError);
  // The tolerance is relative, one part in 1e14, so the fifteen-digit text that FloatToStr writes
  // must read back almost exactly under the same settings.
  for (double v : {0.1, 1.0 / 3, 123.456, -7e-12, 6.02e23, 42.0}) {
    std::string text = FloatToStr(v, comma);
    EXPECT_NEAR(StrToFloat(text, comma), v, std::fabs(v) * 1e-14) << text;
  }
}

// args holds TVarRec values built from strings, chars, ints, 64-bit ints and doubles, so each row
// also tests that type's conversion.
struct FormatCase {
  const char* format;
  std::vector<TVarRec> args;
  const char* expected;
};

// "%x" prints uppercase and "%u" shows -1 as its unsigned 32-bit value. "%f" defaults to two
// decimals, and "%e" gives fifteen significant digits with a signed three-digit exponent.
// Precision zero-pads "%d" after the sign and cuts "%s". "%1:s" picks an argument by index. "%*d"
// takes the width from the next argument, 4, then prints 7 in it.
TEST(Format, Table) {
  const std::vector<FormatCase> cases = {
      {"%s", {"abc"}, "abc"},
      {"%d", {42}, "42"},
      {"%d items", {-7}, "-7 items"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%.4d", {42}, "0042"},
      {"%.4d", {-42}, "-0042"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%u", {-1}, "4294967295"},
      {"%f", {3.14159}, "3.14"},
      {"%.3f", {2.0}, "2.000"},
      {"%.0f", {2.5}, "3"},
      {"%8.2f|", {3.14159}, "    3.14|"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%g", {0.5}, "0.5"},
      {"%n", {1234567.5}, "1,234,567.50"},
      {"%m", {5.0}, "$5.00"},
      {"%s=%s", {"a", std::string("b")}, "a=b"},
      {"%1:s %0:s", {"world", "hello"}, "hello world"},
      {"%*d", {4, 7}, "   7"},
      {"%.2s", {"abcdef"}, "ab"},
      {"%10s|", {"abc"}, "       abc|"},
      {"%-10s|", {"abc"}, "abc       |"},
      {"100%%", {}, "100%"},
      {"%s", {'c'}, "c"},
      {"%d", {static_cast<std::int64_t>(1) << 40}, "1099511627776"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.format, c.args, TFormatSettings::Invariant()), c.expected) << c.format;
  }
}

// A "%s" inside an argument is copied, not expanded. Each bad row throws the same message: "%d"
// gets a string, "%s %s" runs out of arguments, "%q" is unknown and "%" has no conversion. An int
// for "%f" and a double for "%d" are rejected as well.
TEST(Format, VariadicAndErrors) {
  EXPECT_EQ(Format("%s: %s", "Cannot open file %s", "/tmp/x"), "Cannot open file %s: /tmp/x");
  EXPECT_EQ(Format("%d-%d", {1, 2}), "1-2");
  for (const char* bad : {"%d", "%s %s", "%q", "%"}) {
    try {
      Format(bad, {"only"});
      FAIL() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("Format '") + bad + "' invalid or incompatible with argument");
    }
  }
  EXPECT_THROW(Format("%f", {1}), EConvertError);
  EXPECT_THROW(Format("%d", {1.5}), EConvertError);
}

}  // namespace
