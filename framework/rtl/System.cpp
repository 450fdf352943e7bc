/*
 * Keeps the command line in a function-local static vector that SetCommandLine fills and
 * ParamCount and ParamStr read. A single global RandSeed holds the generator state: Randomize
 * seeds it, and each Random overload advances it one step before scaling the result. Round and
 * Trunc check their input through CheckRoundable, which raises EInvalidOp. The string helpers map
 * 1-based positions onto std::string offsets and clamp input that is out of range instead of
 * throwing.
 */
#include "framework/rtl/System.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "framework/rtl/Exception.h"

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

std::string ExecutablePath() {
  std::string path(4096, '\0');
  // readlink writes no terminator, and n equal to the buffer size may mean the path was cut. So
  // only a strictly shorter result is kept; otherwise argv[0] or empty text is returned.
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
    path.resize(static_cast<std::size_t>(n));
    return path;
  }
  return Arguments().empty() ? std::string() : Arguments()[0];
}

// Values that do not fit 64 bits (and NaN) cannot be rounded.
void CheckRoundable(double value) {
  // The test is written as a negated conjunction so that NaN, which fails both comparisons, is
  // rejected as well; infinities fail one bound.
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) {
    throw EInvalidOp(kSInvalidOp);
  }
}

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  auto& arguments = Arguments();
  arguments.clear();
  for (int i = 0; i < argc; ++i) {
    arguments.emplace_back(argv[i] ? argv[i] : "");
  }
}

int ParamCount() {
  const auto& arguments = Arguments();
  // argv[0] is not a parameter, so three stored entries give 2. Before SetCommandLine the vector
  // is empty and the count is 0.
  return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1;
}

std::string ParamStr(int index) {
  if (index == 0) {
    return ExecutablePath();
  }
  if (index < 0 || index > ParamCount()) {
    return {};
  }
  return Arguments()[static_cast<std::size_t>(index)];
}

void Sleep(std::uint32_t milliseconds) {
  timespec request{static_cast<time_t>(milliseconds / 1000),
                   static_cast<long>(milliseconds % 1000) * 1000000L};
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  // nanosleep writes the remaining time back into request, so after a signal the loop sleeps only
  // what is left. For example, 1500 ms starts as {1 s, 500000000 ns}.
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}

std::uint32_t RandSeed = 0;

void Randomize() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  RandSeed = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() ^
                                        (static_cast<std::uint64_t>(getpid()) << 16));
}

namespace {
std::uint32_t NextRandom() {
  RandSeed = RandSeed * 0x08088405u + 1u;
  return RandSeed;
}
}  // namespace

int Random(int range) {
  std::uint32_t next = NextRandom();
  if (range <= 0) {
    return 0;
  }
  // Takes the high half of a 64-bit product to scale the value into [0, range): next = 2^31 with
  // range = 10 gives 5. The seed advances even when range <= 0.
  return static_cast<int>((static_cast<std::uint64_t>(next) * static_cast<std::uint64_t>(range)) >> 32);
}

double Random() {
  return static_cast<double>(NextRandom()) / 4294967296.0;
}

std::int64_t Round(double value) {
  CheckRoundable(value);
  double rounded = std::round(value);
  // Exact halves go to the even neighbour. For 2.5 the floor is 2, which is even, so the result is
  // 2. For -2.5 the floor is -3, fmod gives -1, so the result is -2.
  if (std::fabs(value - std::trunc(value)) == 0.5) {
    double down = std::floor(value);
    rounded = std::fmod(down, 2.0) == 0 ? down : down + 1;
  }
  CheckRoundable(rounded);
  return static_cast<std::int64_t>(rounded);
}

std::int64_t Trunc(double value) {
  CheckRoundable(value);
  return static_cast<std::int64_t>(value);
}

double Int(double value) {
  return std::trunc(value);
}

double Frac(double value) {
  return value - std::trunc(value);
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) {
    return -1;
  }
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  // The sign is worked out first so the rounding below works on magnitudes. The denominator is
  // negated in 64 bits so that INT_MIN does not overflow.
  bool negative = (product < 0) != (denominator < 0);
  std::uint64_t p =
      product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  std::uint64_t d = denominator < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator))
                                    : static_cast<std::uint64_t>(denominator);
  std::uint64_t q = p / d;
  // Rounds half away from zero: 7*1/2 gives q 3 with remainder 1, and 1*2 >= 2 raises q to 4. With
  // number -7 the result is -4.
  if ((p % d) * 2 >= d) {
    ++q;
  }
  // A negative result may reach magnitude INT_MAX + 1, so INT_MIN itself is accepted.
  if (q > (negative ? static_cast<std::uint64_t>(INT_MAX) + 1 : static_cast<std::uint64_t>(INT_MAX))) {
    return -1;
  }
  return negative ? static_cast<int>(-static_cast<std::int64_t>(q)) : static_cast<int>(q);
}

std::string Copy(const std::string& s, int index, int count) {
  if (index < 1) {
    index = 1;
  }
  // Copy("hello", 2, 3) starts at offset 1 and gives "ell"; substr cuts any count that runs past
  // the end.
  std::size_t start = static_cast<std::size_t>(index) - 1;
  if (count <= 0 || start >= s.size()) {
    return {};
  }
  return s.substr(start, static_cast<std::size_t>(count));
}

std::string Copy(const std::string& s, int index) {
  return Copy(s, index, INT_MAX);
}

int Pos(const std::string& substr, const std::string& s) {
  return PosEx(substr, s, 1);
}

int PosEx(const std::string& substr, const std::string& s, int offset) {
  if (substr.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size()) {
    return 0;
  }
  std::size_t found = s.find(substr, static_cast<std::size_t>(offset) - 1);
  return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

void Delete(std::string& s, int index, int count) {
  if (index < 1 || count <= 0 || static_cast<std::size_t>(index) > s.size()) {
    return;
  }
  s.erase(static_cast<std::size_t>(index) - 1, static_cast<std::size_t>(count));
}

void Insert(const std::string& source, std::string& s, int index) {
  if (index < 1) {
    index = 1;
  }
  std::size_t at = std::min(static_cast<std::size_t>(index) - 1, s.size());
  s.insert(at, source);
}
