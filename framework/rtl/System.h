// The system unit's routines: command-line parameters, pauses, pseudo-random numbers, rounding, and the
// 1-based string primitives (Copy, Pos, Delete, Insert) the system's code is written with.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ascii.h"

// Records the program's command line; call once at the start of main. Until then ParamCount() is 0 and
// ParamStr(0) is still the running executable.
void SetCommandLine(int argc, const char* const* argv);
// The number of parameters after the program name.
int ParamCount();
// ParamStr(0) is the full path of the running executable (/proc/self/exe, else argv[0]); ParamStr(i) for
// 1 <= i <= ParamCount() is the i-th parameter; any other index gives empty text.
std::string ParamStr(int index);

// Suspends the calling thread for at least `milliseconds` (0 yields). No event is delivered meanwhile.
void Sleep(std::uint32_t milliseconds);

// The generator's state, as the system keeps it (a 32-bit linear congruential generator with the
// system's own constants, so a given seed gives the system's sequence).
extern std::uint32_t RandSeed;
// Seeds RandSeed from the clock.
void Randomize();
// 0 <= result < range; 0 when range <= 0.
int Random(int range);
// 0 <= result < 1.
double Random();

// Rounds to the nearest integer, halves to the even neighbour (banker's rounding): Round(2.5) = 2,
// Round(3.5) = 4, Round(-2.5) = -2. Raises EInvalidOp for NaN, infinities and values beyond 64 bits.
std::int64_t Round(double value);
// Drops the fraction (towards zero). Raises EInvalidOp like Round.
std::int64_t Trunc(double value);
// The integer part as a double (towards zero), and the fraction (same sign as value).
double Int(double value);
double Frac(double value);

// number * numerator / denominator with a 64-bit intermediate product, the quotient rounded half away
// from zero. -1 when denominator is 0 or the result does not fit 32 bits (as the system's MulDiv).
int MulDiv(int number, int numerator, int denominator);

// 1-based string primitives. Indices below 1 count as 1; ranges past the end are cut at the end.
// Copy(s, index, count): up to count characters from position index.
std::string Copy(const std::string& s, int index, int count);
// Copy(s, index) : everything from position index.
std::string Copy(const std::string& s, int index);
// The position of the first occurrence of substr in s, 0 when absent or when substr is empty.
int Pos(const std::string& substr, const std::string& s);
// Like Pos, starting the search at position offset (1-based); 0 when offset is outside s.
int PosEx(const std::string& substr, const std::string& s, int offset = 1);
// Removes count characters from position index (nothing when index is outside s or count <= 0).
void Delete(std::string& s, int index, int count);
// Inserts source into s before position index (index past the end appends).
void Insert(const std::string& source, std::string& s, int index);
// The length of s as an int.
inline int Length(const std::string& s) {
  return static_cast<int>(s.size());
}
// ASCII upper case of one character.
inline char UpCase(char c) {
  return plat::AsciiUpper(c);
}
