// How a wait of the network clients ends before its result: cancelled (ECanceledError) or out of time
// (ETimedOutError), with their texts. The TCP client base ends its steps with them, and so does a dial-up
// step it takes before it connects.
#pragma once

#include "framework/rtl/Exception.h"

inline constexpr const char* kSOperationTimedOut = "Operation timed out";
inline constexpr const char* kSOperationCanceled = "Operation has been canceled";

OSTWICK_EXCEPTION_CLASS(ECanceledError, Exception);
OSTWICK_EXCEPTION_CLASS(ETimedOutError, Exception);
