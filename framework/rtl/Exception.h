// The run-time exception classes. Every failure that reaches a log or a message box is an Exception whose
// Message() is the text shown; ClassName() names the class as the system names it.
#pragma once

#include <exception>
#include <functional>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : fMessage(std::move(message)) {}
  ~Exception() override = default;

  const std::string& Message() const noexcept { return fMessage; }
  void SetMessage(std::string message) { fMessage = std::move(message); }
  const char* what() const noexcept override { return fMessage.c_str(); }
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  std::string fMessage;
};

// Declares an exception class derived from Base whose ClassName() is its own name.
#define OSTWICK_EXCEPTION_CLASS(Name, Base)                           \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const noexcept override { return #Name; } \
  }

OSTWICK_EXCEPTION_CLASS(EAbort, Exception);
OSTWICK_EXCEPTION_CLASS(EConvertError, Exception);
OSTWICK_EXCEPTION_CLASS(EOutOfMemory, Exception);
OSTWICK_EXCEPTION_CLASS(EOutOfResources, EOutOfMemory);
OSTWICK_EXCEPTION_CLASS(EInvalidOperation, Exception);
// A class check failed ("Invalid class typecast").
OSTWICK_EXCEPTION_CLASS(EInvalidCast, Exception);
OSTWICK_EXCEPTION_CLASS(EInvalidPointer, Exception);
OSTWICK_EXCEPTION_CLASS(EListError, Exception);
OSTWICK_EXCEPTION_CLASS(EStringListError, Exception);

// Input and output: ErrorCode() is the system's error number (errno), 0 when none applies.
class EInOutError : public Exception {
 public:
  explicit EInOutError(std::string message, int errorCode = 0)
      : Exception(std::move(message)), fErrorCode(errorCode) {}
  int ErrorCode() const noexcept { return fErrorCode; }
  const char* ClassName() const noexcept override { return "EInOutError"; }

 private:
  int fErrorCode;
};

OSTWICK_EXCEPTION_CLASS(EStreamError, Exception);
OSTWICK_EXCEPTION_CLASS(EFCreateError, EStreamError);
OSTWICK_EXCEPTION_CLASS(EFOpenError, EStreamError);
OSTWICK_EXCEPTION_CLASS(EReadError, EStreamError);
OSTWICK_EXCEPTION_CLASS(EWriteError, EStreamError);

// Integer arithmetic.
OSTWICK_EXCEPTION_CLASS(EIntError, Exception);
OSTWICK_EXCEPTION_CLASS(EDivByZero, EIntError);
OSTWICK_EXCEPTION_CLASS(ERangeError, EIntError);
OSTWICK_EXCEPTION_CLASS(EIntOverflow, EIntError);

// Floating-point arithmetic.
OSTWICK_EXCEPTION_CLASS(EMathError, Exception);
OSTWICK_EXCEPTION_CLASS(EInvalidOp, EMathError);
OSTWICK_EXCEPTION_CLASS(EZeroDivide, EMathError);
OSTWICK_EXCEPTION_CLASS(EOverflow, EMathError);
OSTWICK_EXCEPTION_CLASS(EUnderflow, EMathError);

// The standard texts of the arithmetic classes.
inline constexpr const char* kSDivByZero = "Division by zero";
inline constexpr const char* kSRangeError = "Range check error";
inline constexpr const char* kSIntOverflow = "Integer overflow";
inline constexpr const char* kSInvalidOp = "Invalid floating point operation";
inline constexpr const char* kSZeroDivide = "Floating point division by zero";
inline constexpr const char* kSOverflow = "Floating point overflow";
inline constexpr const char* kSUnderflow = "Floating point underflow";
inline constexpr const char* kSOperationAborted = "Operation aborted";

// Raises EAbort, the silent exception that ends an operation without an error message.
[[noreturn]] inline void Abort() {
  throw EAbort(kSOperationAborted);
}

// Runs an action whose failures the caller ignores by design (Cancel, an error path, a close while an
// object goes): the system's own failures (Exception) are dropped there, and anything else goes to the
// event loop's exception handler, so that an unexpected fault is still reported.
void IgnoreFailures(const std::function<void()>& action);
