// The operation routines by kind and the standard functions. Operands are read as doubles, the arithmetic
// is done in extended precision and the result stored as a double. Faults raise the framework's
// arithmetic exceptions, as the coprocessor does with its exceptions unmasked: a result that is not a
// number from operands that are (EInvalidOp), a finite nonzero value divided by zero (EZeroDivide), a
// result too large for a double from finite operands (EOverflow). Underflow reads as zero.
#include <cmath>
#include <cstdint>

#include "framework/rtl/System.h"
#include "runner/expr/Parser10.h"

// The routines are the compiler's operation records' routines.
namespace P10Build {

namespace {

using Extended = long double;

constexpr Extended kTwoPow63 = 9223372036854775808.0L;
constexpr Extended kHalfPi = 1.5707963267948966;
constexpr Extended kTwoPi = 6.283185307179586;

[[noreturn]] void RaiseInvalidOp() {
  throw EInvalidOp(kSInvalidOp);
}

// The double that holds an extended result computed from operands a and b.
double Checked(Extended result, Extended a, Extended b = 0) {
  const bool operandsNumbers = !std::isnan(a) && !std::isnan(b);
  if (std::isnan(result) && operandsNumbers) {
    RaiseInvalidOp();
  }
  const double stored = static_cast<double>(result);
  if (std::isinf(stored) && std::isfinite(a) && std::isfinite(b)) {
    throw EOverflow(kSOverflow);
  }
  return stored;
}

Extended Arg1(const TOperation& op) {
  return *op.Arg1;
}
Extended Arg2(const TOperation& op) {
  return *op.Arg2;
}

void Put(TOperation& op, Extended result, Extended a, Extended b = 0) {
  *op.Dest = Checked(result, a, b);
}

// A value truncated toward zero to a 32-bit integer; EInvalidOp outside that range.
std::int32_t TruncInt(double value) {
  const double whole = std::trunc(value);
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) {
    RaiseInvalidOp();
  }
  return static_cast<std::int32_t>(whole);
}

Extended Divide(Extended a, Extended b) {
  if (b == 0 && std::isfinite(a) && !std::isnan(a)) {
    if (a == 0) {
      RaiseInvalidOp();
    }
    throw EZeroDivide(kSZeroDivide);
  }
  return a / b;
}

// base^exponent by repeated squaring; a negative exponent gives the reciprocal.
Extended IntPower(Extended base, std::int32_t exponent) {
  std::uint32_t n =
      exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent) : static_cast<std::uint32_t>(exponent);
  Extended result = 1;
  Extended factor = base;
  while (n != 0) {
    if ((n & 1u) != 0) {
      result *= factor;
    }
    n >>= 1;
    if (n != 0) {
      factor *= factor;
    }
  }
  if (std::isinf(result) && std::isfinite(base)) {
    throw EOverflow(kSOverflow);
  }
  return exponent < 0 ? Divide(1, result) : result;
}

Extended Ln(Extended x) {
  if (!(x > 0) && !std::isnan(x)) {
    RaiseInvalidOp();
  }
  return std::log(x);
}

Extended RealPower(Extended base, Extended exponent) {
  if (exponent == 0) {
    return 1;
  }
  if (base == 0 && exponent > 0) {
    return 0;
  }
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L) {
    return IntPower(base, static_cast<std::int32_t>(exponent));
  }
  if (std::isnan(base) || std::isnan(exponent)) {
    return base + exponent;
  }
  return std::exp(exponent * Ln(base));
}

// ---- Routines by kind ----------------------------------------------------------------------------------

void DoNothing(TOperation&) {}
void Negate(TOperation& op) {
  *op.Dest = -*op.Arg1;
}
void Add(TOperation& op) {
  Put(op, Arg1(op) + Arg2(op), Arg1(op), Arg2(op));
}
void Subtract(TOperation& op) {
  Put(op, Arg1(op) - Arg2(op), Arg1(op), Arg2(op));
}
void Multiply(TOperation& op) {
  Put(op, Arg1(op) * Arg2(op), Arg1(op), Arg2(op));
}
void DivideOp(TOperation& op) {
  Put(op, Divide(Arg1(op), Arg2(op)), Arg1(op), Arg2(op));
}

// MOD and DIV work on the operands truncated to 32-bit integers; the quotient of the lowest integer by -1
// does not fit 32 bits, so both are computed in 64 bits.
void Mod(TOperation& op) {
  const std::int64_t a = TruncInt(*op.Arg1), b = TruncInt(*op.Arg2);
  if (b == 0) {
    throw EDivByZero(kSDivByZero);
  }
  *op.Dest = static_cast<double>(a % b);
}

void Div(TOperation& op) {
  const std::int64_t a = TruncInt(*op.Arg1), b = TruncInt(*op.Arg2);
  if (b == 0) {
    throw EDivByZero(kSDivByZero);
  }
  *op.Dest = static_cast<double>(a / b);
}

void IntPowerOp(TOperation& op) {
  Put(op, IntPower(Arg1(op), TruncInt(*op.Arg2)), Arg1(op), Arg2(op));
}
void RealPowerOp(TOperation& op) {
  Put(op, RealPower(Arg1(op), Arg2(op)), Arg1(op), Arg2(op));
}
void Square(TOperation& op) {
  Put(op, Arg1(op) * Arg1(op), Arg1(op));
}
void Cube(TOperation& op) {
  Put(op, Arg1(op) * (Arg1(op) * Arg1(op)), Arg1(op));
}
void Fourth(TOperation& op) {
  Put(op, (Arg1(op) * Arg1(op)) * (Arg1(op) * Arg1(op)), Arg1(op));
}

constexpr TMathProcedure kRoutines[kOpKindCount] = {
    DoNothing, DoNothing,  Negate,      Add,    Subtract, Multiply, DivideOp, Mod,
    Div,       IntPowerOp, RealPowerOp, Square, Cube,     Fourth,   nullptr,  nullptr,
};

// ---- Functions -----------------------------------------------------------------------------------------

// Sine and cosine are 0 for arguments of 2^63 and above, where the coprocessor gives up.
void Sin(TOperation& op) {
  Put(op, std::fabs(Arg1(op)) >= kTwoPow63 ? 0 : std::sin(Arg1(op)), Arg1(op));
}
void Cos(TOperation& op) {
  Put(op, std::fabs(Arg1(op)) >= kTwoPow63 ? 0 : std::cos(Arg1(op)), Arg1(op));
}
void Tan(TOperation& op) {
  Put(op, std::tan(Arg1(op)), Arg1(op));
}
void ArcTan(TOperation& op) {
  Put(op, std::atan(Arg1(op)), Arg1(op));
}

Extended ExpChecked(Extended x) {
  const Extended result = std::exp(x);
  if (std::isinf(result) && std::isfinite(x)) {
    throw EOverflow(kSOverflow);
  }
  return result;
}

void Sinh(TOperation& op) {
  Put(op, (ExpChecked(Arg1(op)) - ExpChecked(-Arg1(op))) / 2, Arg1(op));
}
void Cosh(TOperation& op) {
  Put(op, (ExpChecked(Arg1(op)) + ExpChecked(-Arg1(op))) / 2, Arg1(op));
}
void Exp(TOperation& op) {
  Put(op, ExpChecked(Arg1(op)), Arg1(op));
}
void LnOp(TOperation& op) {
  Put(op, Ln(Arg1(op)), Arg1(op));
}

void Sqrt(TOperation& op) {
  if (Arg1(op) < 0) {
    RaiseInvalidOp();
  }
  Put(op, std::sqrt(Arg1(op)), Arg1(op));
}

void Abs(TOperation& op) {
  *op.Dest = std::fabs(*op.Arg1);
}
void Heav(TOperation& op) {
  *op.Dest = *op.Arg1 >= 0 ? 1 : 0;
}
void Sign(TOperation& op) {
  *op.Dest = *op.Arg1 > 0 ? 1 : *op.Arg1 < 0 ? -1 : 0;
}
void Zero(TOperation& op) {
  *op.Dest = *op.Arg1 == 0 ? 0 : 1;
}

// The phase of x quarter turns: y0 = x * pi/2 as a double, then (y0 - round(y0)) * 2 pi with halves
// rounded to even.
void Ph(TOperation& op) {
  const double y0 = Checked(Arg1(op) * kHalfPi, Arg1(op));
  if (std::isnan(y0) || std::fabs(y0) >= static_cast<double>(kTwoPow63)) {
    RaiseInvalidOp();
  }
  const Extended rounded = std::nearbyint(y0);
  Put(op, (y0 - rounded) * kTwoPi, Arg1(op));
}

void Rnd(TOperation& op) {
  Put(op, std::trunc(Arg1(op)) * Random(), Arg1(op));
}

void Max(TOperation& op) {
  *op.Dest = *op.Arg1 >= *op.Arg2 ? *op.Arg1 : *op.Arg2;
}
void Min(TOperation& op) {
  *op.Dest = *op.Arg1 < *op.Arg2 ? *op.Arg1 : *op.Arg2;
}

}  // namespace
}  // namespace P10Build

P10Build::TMathProcedure OperationRoutine(std::uint8_t kind) {
  using namespace P10Build;
  return kind < kOpKindCount ? kRoutines[kind] : nullptr;
}

void RegisterStandardFunctions(P10Build::TFunctionList& functionOne, P10Build::TFunctionList& functionTwo) {
  using namespace P10Build;
  const struct {
    const char* name;
    TMathProcedure routine;
  } one[] = {{"TAN", Tan},       {"SIN", Sin},   {"COS", Cos},   {"SINH", Sinh}, {"COSH", Cosh},
             {"ARCTAN", ArcTan}, {"EXP", Exp},   {"LN", LnOp},   {"SQRT", Sqrt}, {"ABS", Abs},
             {"HEAV", Heav},     {"SIGN", Sign}, {"ZERO", Zero}, {"PH", Ph},     {"RND", Rnd}};
  for (const auto& f : one) {
    functionOne.Add(f.name, f.routine);
  }
  functionTwo.Add("MAX", Max);
  functionTwo.Add("MIN", Min);
}
