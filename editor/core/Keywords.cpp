#include "editor/core/Keywords.h"

#include "script/StdUnit.h"

namespace {

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimView(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlankOrControl(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `text` begins with `prefix` (upper case), comparing the text's letters as capitals. A tab
// stands for a blank of the prefix, as the runner takes it.
bool StartsWithUpper(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] == '\t' && prefix[i] == ' ') {
      continue;
    }
    if (UpperAscii(text[i]) != prefix[i]) {
      return false;
    }
  }
  return true;
}

constexpr std::string_view kDialEntryPrefix = "DIALENTRY=";

}  // namespace

const std::array<ScriptKeyword, kScriptKeywordCount> kScriptKeywords = {{
    {"HOST=", 4, "HOST="},
    {"USER=", 4, "USER="},
    {"PASSWORD=", 8, "PASSWORD="},
    {"TIMEOUT=", 7, "TIMEOUT="},
    {"PROXY=", 5, "PROXY="},
    {"PROXYPASSWORD=", 13, "PROXYPASSWORD="},
    {"PROXYUSER=", 9, "PROXYUSER="},
    {"PROXYPORT=", 9, "PROXYPORT="},
    {"PORT=", 4, "PORT="},
    {"SERVERTYPE=", 10, "SERVERTYPE="},
    {"CONNECT", 7, "CONNECT"},
    {"DISCONNECT", 10, "DISCONNECT"},
    {"GET ", 3, "GET "},
    {"SEND ", 4, "SEND "},
    {"GETTREE", 7, "GETTREE "},
    {"SENDTREE", 8, "SENDTREE "},
    {"GETIFNEWER", 10, "GETIFNEWER "},
    {"GETIFNEW", 8, "GETIFNEW "},
    {"GETIFOLDER", 10, "GETIFOLDER "},
    {"SENDIFNEWER", 11, "SENDIFNEWER "},
    {"SENDIFOLDER", 11, "SENDIFOLDER "},
    {"INCREMENTAL-GET", 15, "INCREMENTAL-GET "},
    {"INCREMENTAL-SEND", 16, "INCREMENTAL-SEND "},
    {"RESUME-GET ", 10, "RESUME-GET "},
    {"RESUME-SEND ", 11, "RESUME-SEND "},
    {"APPEND-GET ", 10, "APPEND-GET "},
    {"APPEND-SEND ", 11, "APPEND-SEND "},
    {"ALLPARAMS ", 9, "ALLPARAMS "},
    {"#INCLUDE ", 8, "#INCLUDE "},
    {"SENDEMAIL", 9, "SENDEMAIL"},
    {"ADDATTACHMENT", 13, "ADDATTACHMENT"},
    {"ADDRECIPIENT", 12, "ADDRECIPIENT"},
    {"ADDCCRECIPIENT", 14, "ADDCCRECIPIENT"},
    {"SILENT", 6, "SILENT"},
    {"RESTORE", 7, "RESTORE"},
    {"REMOTE-CD", 9, "REMOTE-CD"},
    {"REMOTE-MD", 9, "REMOTE-MD"},
    {"REMOTE-DELETE", 13, "REMOTE-DELETE"},
    {"REMOTE-RENAME", 13, "REMOTE-RENAME"},
    {"REMOTE-EXEC ", 11, "REMOTE-EXEC "},
    {"HOSTTZDIFF ", 10, "HOSTTZDIFF "},
    {"GENERATELOCALNAME", 17, "GENERATELOCALNAME "},
    {"GENERATEREMOTENAME", 18, "GENERATEREMOTENAME "},
    {"IF", 2, "IF "},
    {"WAITFORFILE", 11, "WAITFORFILE "},
    {"WAITSECONDS", 11, "WAITSECONDS "},
    {"GOTO", 4, "GOTO "},
    {"LOCAL-COPY", 10, "LOCAL-COPY "},
    {"LOCAL-MD", 8, "LOCAL-MD "},
    {"LOCAL-CD", 8, "LOCAL-CD"},
    {"LOCAL-DELETE", 12, "LOCAL-DELETE"},
    {"LOCAL-RENAME", 12, "LOCAL-RENAME"},
    {"LOCAL-EXECANDWAIT", 17, "LOCAL-EXECANDWAIT "},
    {"LOCAL-EXEC", 10, "LOCAL-EXEC "},
    {"DIALENTRY=", 9, "DIALENTRY="},
    {"DIALLOGINUSER=", 13, "DIALLOGINUSER="},
    {"DIALLOGINPASSWORD=", 17, "DIALLOGINPASSWORD="},
    {"DIAL", 4, "DIAL"},
    {"HANGUP", 6, "HANGUP"},
    {"CHMOD", 5, "CHMOD "},
    {"ASCII", 5, "ASCII"},
    {"BINARY", 6, "BINARY"},
    {"REMOTE-EXISTS(", 13, "REMOTE-EXISTS("},
    {"LOCAL-EXISTS(", 12, "LOCAL-EXISTS("},
    {"DOCOMMAND", 9, "DOCOMMAND"},
    {"ENDIF", 5, "ENDIF"},
    {"CHARVARIABLE", 12, "CHARVARIABLE"},
    {"NUMVARIABLE", 11, "NUMVARIABLE"},
    {"REALVARIABLE", 12, "REALVARIABLE"},
    {"LET", 3, "LET "},
    {"MESSAGE", 7, "MESSAGE "},
    {"INPUT", 5, "INPUT "},
    {"FORCELOWERON", 12, "FORCELOWERON"},
    {"FORCELOWEROFF", 13, "FORCELOWEROFF"},
    {"FORCEUPPERON", 12, "FORCEUPPERON"},
    {"FORCEUPPEROFF", 13, "FORCEUPPEROFF"},
}};

LineClass ClassifyLine(std::string_view line) {
  const std::string_view trimmed = TrimView(line);
  LineClass result;
  if (trimmed.empty()) {
    return result;
  }
  result.start = static_cast<int>(trimmed.data() - line.data());
  if (trimmed[0] == ';') {
    result.kind = LineKind::Comment;
    result.start = 0;
    result.length = static_cast<int>(line.size());
    return result;
  }
  if (trimmed[0] == ':') {
    result.kind = LineKind::Label;
    result.length = static_cast<int>(trimmed.size());
    return result;
  }
  for (std::size_t k = 0; k < kScriptKeywords.size(); ++k) {
    if (StartsWithUpper(trimmed, kScriptKeywords[k].colourPrefix)) {
      result.kind = LineKind::Keyword;
      result.length = kScriptKeywords[k].coloured;
      result.keyword = static_cast<int>(k);
      return result;
    }
  }
  result.kind = LineKind::Unknown;
  return result;
}

namespace {

// Whether one trimmed line passes; sets the error text for an unknown dial-up entry.
bool LinePasses(std::string_view trimmed, const std::function<int(const std::string&)>& findDialEntry,
                std::string& errorText) {
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == ':') {
    return true;
  }
  for (const ScriptKeyword& keyword : kScriptKeywords) {
    if (!StartsWithUpper(trimmed, keyword.checkPrefix)) {
      continue;
    }
    if (keyword.checkPrefix == kDialEntryPrefix) {
      const std::string name = StripQuotes(std::string(trimmed.substr(kDialEntryPrefix.size())));
      // An empty name sets no entry (the new-script template writes one): the script does not dial.
      if (!name.empty() && findDialEntry(name) < 0) {
        errorText = kDialEntryNotFound;
        return false;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

void CheckScriptLines(const std::vector<std::string>& lines,
                      const std::function<int(const std::string&)>& findDialEntry, CheckResult& result) {
  if (result.CheckFailed) {
    return;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!LinePasses(TrimView(lines[i]), findDialEntry, result.ErrorText)) {
      result.CheckFailed = true;
      result.ErrorLine = static_cast<int>(i);
      return;
    }
  }
}

std::string CheckFailureText(const CheckResult& result, const std::string& line) {
  if (!result.ErrorText.empty()) {
    return "Error found: " + result.ErrorText + "\r\r" + line + "\r\rPlease correct and try again!";
  }
  return "Errors occured in this line:\r\r" + line + "\r\rPlease correct and try again!";
}
