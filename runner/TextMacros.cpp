#include "runner/TextMacros.h"

#include "editor/shared/StdUnit.h"
#include "framework/rtl/SysUtils.h"
#include "runner/ScriptArguments.h"

namespace {

std::string StampForFileName(const std::string& stamp) {
  std::string result = stamp;
  for (const char* from : {".", "/", "\\", ":"}) {
    result = ReplaceAllText(result, from, "_");
  }
  return result;
}

std::string FormatStamp(const std::string& format, const std::string& fallback, TDateTime now) {
  try {
    return StampForFileName(FormatDateTime(format, now));
  } catch (const Exception&) {
    return StampForFileName(FormatDateTime(fallback, now));
  }
}

std::string Field(int n, const std::string& argument) {
  return GetField(n, argument, ',');
}

}  // namespace

CallsResult ReplaceFunctionCalls(std::string& line, const std::string& name,
                                 const std::function<std::string(const std::string&)>& value, int* replaced,
                                 char closing) {
  for (;;) {
    const std::string upper = UpperCase(line);
    const std::size_t start = upper.find(name);
    if (start == std::string::npos) {
      return CallsResult::Done;
    }
    const std::size_t open = start + name.size();
    const std::size_t close = line.find(closing, open);
    if (close == std::string::npos) {
      return CallsResult::Unclosed;
    }
    const std::string result = value(Trim(line.substr(open, close - open)));
    line.replace(start, close + 1 - start, result);
    if (replaced != nullptr) {
      ++*replaced;
    }
  }
}

std::string ExpandDateTimeMacros(const std::string& line, TDateTime now) {
  std::string result = line;
  try {
    ReplaceFunctionCalls(
        result, "[DATE:", [now](const std::string& format) { return FormatStamp(format, "yyyymmdd", now); },
        nullptr, ']');
    ReplaceFunctionCalls(
        result, "[TIME:",
        [now](const std::string& format) {
          return FormatStamp(ReplaceAllText(format, "m", "n"), "hhnn", now);
        },
        nullptr, ']');
  } catch (const Exception&) {
    // The line stays as far as it was rewritten.
  }
  return result;
}

std::string ExpandSubstrFunctions(const std::string& line) {
  std::string result = line;
  ReplaceFunctionCalls(result, "SUBSTR(", [](const std::string& argument) {
    const std::string text = UnquoteValue(Field(1, argument));
    return Copy(text, StrToInt(Trim(Field(2, argument))), StrToInt(Trim(Field(3, argument))));
  });
  return result;
}

std::string ExpandPositionFunctions(const std::string& line) {
  std::string result = line;
  ReplaceFunctionCalls(result, "POSITION(", [](const std::string& argument) {
    return IntToStr(Pos(UnquoteValue(Field(1, argument)), UnquoteValue(Field(2, argument))));
  });
  return result;
}

std::string ExpandLengthFunctions(const std::string& line) {
  std::string result = line;
  ReplaceFunctionCalls(result, "LENGTH(",
                       [](const std::string& argument) { return IntToStr(Length(UnquoteValue(argument))); });
  return result;
}
