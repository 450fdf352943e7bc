// The line walk of the runner window: rewriting, recognising, echoing and carrying out each line, and the
// commands of the interpreter itself (settings, dialogs, variables, IF, GOTO, MESSAGE, INPUT).
#include <climits>

#include "editor/shared/StdUnit.h"
#include "framework/rtl/SysUtils.h"
#include "runner/ScriptArguments.h"
#include "runner/ScriptVantorelF.h"

namespace {

// 60000 ms is the connection time-out set at each walk start, and the fall-back for a bad TIMEOUT
// or TRANSTIMEOUT value.
constexpr std::int32_t kDefaultTimeout = 60000;
constexpr int kDefaultPort = 21;

// Seconds from a setting as milliseconds, 0 meaning no limit; the fall-back when the value is no
// integer, negative or too large for 32 bits in milliseconds.
std::int32_t SecondsToMilliseconds(const std::string& value, std::int32_t fallback) {
  int seconds = 0;
  // INT32_MAX / 1000 is 2147483 seconds, so the multiplication below cannot overflow. For example,
  // "30" gives 30000, "0" gives 0 (no limit), and "-5" or "abc" give the fall-back.
  if (!TryStrToInt(value, seconds) || seconds < 0 || seconds > INT32_MAX / 1000) {
    return fallback;
  }
  return seconds * 1000;
}

struct ServerTypeName {
  const char* name;
  int listingType;
};

// Maps SERVERTYPE names to listing types. The names must match exactly, case included, so "unix"
// falls through to automatic.
constexpr ServerTypeName kServerTypes[] = {
    {"UNIX", 2}, {"NT/Dos", 16}, {"VMSMultinet", 6}, {"VMSUCX", 7}, {"MVS", 8},     {"Mac", 9},
    {"QVT", 11}, {"NCSA", 12},   {"VM", 14},         {"VMVPS", 15}, {"HP3000", 17},
};
// Automatic listing type: it is set at every walk start and used for any unknown SERVERTYPE name.
constexpr int kListingTypeAuto = 1;
constexpr int kListingTypeHP3000 = 17;

const char* const kTypeMismatch = "Error in \"IF\" expression evaluation: Value types mismatch...";

bool BeginsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The name inside "prefix(name)": up to the first ")", unquoted.
std::string NameInParentheses(const std::string& text, std::size_t prefixLength) {
  // Takes the text from prefixLength up to the first ")" and unquotes it. For example,
  // local-exists("a b.txt") with prefixLength 13 yields a b.txt. With no ")", the whole rest of
  // the text is taken.
  const std::size_t close = text.find(')', prefixLength);
  return UnquoteValue(
      text.substr(prefixLength, close == std::string::npos ? std::string::npos : close - prefixLength));
}

}  // namespace

// ---- The walk -------------------------------------------------------------------------------------------

void TScriptVantorel::ExecuteScriptLines(const TStrings& script) {
  // Settings are reset before the lines are copied, so a walk never inherits the time-outs, server
  // type, wildcard or case switches of an earlier run.
  StartWalk();
  fLines.clear();
  fLines.reserve(static_cast<std::size_t>(script.Count()));
  for (int i = 0; i < script.Count(); ++i) {
    fLines.push_back(script[i]);
  }
  // Labels are indexed on the copied lines, so GOTO targets are indices into fLines.
  IndexLabels();
  fLineIndex = -1;
  const int count = static_cast<int>(fLines.size());
  for (;;) {
    // Queued window events run before each line; one of them may set fAborted, which stops the
    // walk before the next line starts.
    ProcessMessages();
    if (fAborted) {
      return;
    }
    ++fLineIndex;
    if (fLineIndex >= count) {
      return;
    }
    // Counts lines actually run, so lines repeated by a GOTO loop are counted each time.
    ++fLinesWalked;
    RunLine(fLines[static_cast<std::size_t>(fLineIndex)]);
    // With five lines, reaching index 4 ends the walk. This also holds when a jump sets the index
    // to 4 or beyond, so a GOTO to a label on the last line ends the walk.
    if (fLineIndex >= count - 1) {
      return;
    }
  }
}

void TScriptVantorel::StartWalk() {
  DefineRunnerVariables();
  // The transfer time-out starts at 120000 ms, which differs from the 60000 ms connection
  // time-out.
  fTransferTimeout = 120000;
  FTP->SetTimeout(kDefaultTimeout);
  ClearMailMessage();
  fTransferMode = 2;
  fForceLower = false;
  fForceUpper = false;
  FTP->SetListingType(kListingTypeAuto);
  // Resets the wildcard to "*", undoing a "@" chosen by SERVERTYPE HP3000 in an earlier walk.
  fWildcardChar = '*';
  fHostTzDiff = 0;
}

void TScriptVantorel::IndexLabels() {
  // Only lines that begin with ":" can match a label name, which always begins with one.
  fLabels.clear();
  for (std::size_t i = 0; i < fLines.size(); ++i) {
    const std::string trimmed = Trim(fLines[i]);
    if (!trimmed.empty() && trimmed.front() == ':') {
      // A label is stored trimmed and upper-cased, together with its line index. FindLabel matches
      // against these texts by prefix.
      fLabels.emplace_back(static_cast<int>(i), UpperCase(trimmed));
    }
  }
}

void TScriptVantorel::ProcessMessages() {
  fLoop.ProcessMessages();
}

void TScriptVantorel::RunLine(const std::string& rawLine) {
  const std::string line = Trim(rawLine);
  // The first ten characters must be "ALLPARAMS " with the space, compared without regard to case,
  // so a bare "ALLPARAMS" is treated as an ordinary line.
  if (UpperCase(line.substr(0, 10)) != "ALLPARAMS ") {
    RunRewrittenLine(RewriteLine(line));
    return;
  }
  const std::string rest = Trim(line.substr(10));
  // The line runs once for each argument from the second one on. With ArgumentCount() equal to 3,
  // there are two passes: %%ALLPAR%% becomes %%Param1%%, then %%Param2%%. With fewer than two
  // arguments, the line does not run at all.
  for (std::size_t i = 2; i <= ArgumentCount(); ++i) {
    std::string pass =
        ReplaceAllText(rest, "%%ALLPAR%%", "%%Param" + IntToStr(static_cast<std::int64_t>(i - 1)) + "%%");
    // The replacements happen before RewriteLine, so the %%ParamN%% inserted here is already in
    // the text that RewriteLine receives.
    pass = ReplaceAllText(pass, "%%NAMEPAR%%", ExtractFileName(ActualFileName(Argument(i))));
    RunRewrittenLine(RewriteLine(pass));
  }
}

void TScriptVantorel::RunRewrittenLine(const std::string& line) {
  ScriptCommand command;
  std::size_t keywordLength = 0;
  // Unrecognised lines are neither echoed nor dispatched.
  command.code = RecognizeCommand(line, keywordLength);
  if (command.code == kCmdNone) {
    return;
  }
  command.line = line;
  // The argument is everything after the recognised keyword, trimmed.
  command.argument = Trim(line.substr(keywordLength));
  // The echo comes before dispatch, so the log shows the command even if carrying it out raises.
  EchoCommand(command);
  (this->*Dispatch()[static_cast<std::size_t>(command.code)])(command);
}

void TScriptVantorel::EchoCommand(const ScriptCommand& command) {
  switch (command.code) {
    // IF and GOTO are never echoed.
    case kCmdIf:
    case kCmdGoto:
      return;
    case kCmdPassword:
      AddLogLine(" Password <hidden>");
      return;
    case kCmdDialLoginPassword:
      AddLogLine(" DialLoginPassword <hidden>");
      return;
    case kCmdProxyPassword:
      // The run log lies beside the script: no password goes into it in the clear.
      AddLogLine(" ProxyPassword <hidden>");
      return;
    default:
      // Every other command is logged with a leading space. Besides PROXYPASSWORD, the PASSWORD
      // and DIALLOGINPASSWORD values are also hidden above.
      AddLogLine(" " + command.line);
  }
}

const std::array<TScriptVantorel::CommandMethod, kCommandCodeLimit>& TScriptVantorel::Dispatch() {
  // The table is built once, on the first call. Every code starts as CommandNothing, so any code
  // missing from the entries below is recognised and echoed but does nothing.
  static const std::array<CommandMethod, kCommandCodeLimit> table = [] {
    std::array<CommandMethod, kCommandCodeLimit> t{};
    t.fill(&TScriptVantorel::CommandNothing);
    // Several codes share one method, which tells them apart by command.code.
    const std::pair<CommandCode, CommandMethod> entries[] = {
        {kCmdHost, &TScriptVantorel::CommandHost},
        {kCmdUser, &TScriptVantorel::CommandUser},
        {kCmdPassword, &TScriptVantorel::CommandPassword},
        {kCmdPort, &TScriptVantorel::CommandPort},
        {kCmdProxy, &TScriptVantorel::CommandProxy},
        {kCmdProxyPort, &TScriptVantorel::CommandProxyPort},
        {kCmdProxyUser, &TScriptVantorel::CommandNothing},
        {kCmdProxyPassword, &TScriptVantorel::CommandNothing},
        {kCmdTimeout, &TScriptVantorel::CommandTimeout},
        {kCmdServerType, &TScriptVantorel::CommandServerType},
        {kCmdTransTimeout, &TScriptVantorel::CommandTransTimeout},
        {kCmdNoDialogs, &TScriptVantorel::CommandNoDialogs},
        {kCmdShowDialogs, &TScriptVantorel::CommandShowDialogs},
        {kCmdSilent, &TScriptVantorel::CommandSilent},
        {kCmdRestore, &TScriptVantorel::CommandRestore},
        {kCmdCharVariable, &TScriptVantorel::CommandNothing},
        {kCmdRealVariable, &TScriptVantorel::CommandNothing},
        {kCmdNumVariable, &TScriptVantorel::CommandNumVariable},
        {kCmdLet, &TScriptVantorel::CommandLet},
        {kCmdMessage, &TScriptVantorel::CommandMessage},
        {kCmdInput, &TScriptVantorel::CommandInput},
        {kCmdIf, &TScriptVantorel::CommandIf},
        {kCmdGoto, &TScriptVantorel::CommandGoto},
        {kCmdConnect, &TScriptVantorel::CommandConnect},
        {kCmdDisconnect, &TScriptVantorel::CommandDisconnect},
        {kCmdSendEmail, &TScriptVantorel::CommandSendEmail},
        {kCmdAddAttachment, &TScriptVantorel::CommandAddAttachment},
        {kCmdAddRecipient, &TScriptVantorel::CommandAddRecipient},
        {kCmdAddCcRecipient, &TScriptVantorel::CommandAddCcRecipient},
        {kCmdGet, &TScriptVantorel::CommandTransfer},
        {kCmdGetIfNewer, &TScriptVantorel::CommandTransfer},
        {kCmdGetIfNew, &TScriptVantorel::CommandTransfer},
        {kCmdGetIfOlder, &TScriptVantorel::CommandTransfer},
        {kCmdSend, &TScriptVantorel::CommandTransfer},
        {kCmdSendIfNewer, &TScriptVantorel::CommandTransfer},
        {kCmdSendIfOlder, &TScriptVantorel::CommandTransfer},
        {kCmdSendTree, &TScriptVantorel::CommandTransfer},
        {kCmdGetTree, &TScriptVantorel::CommandTransfer},
        {kCmdIncrementalGet, &TScriptVantorel::CommandTransfer},
        {kCmdIncrementalSend, &TScriptVantorel::CommandTransfer},
        {kCmdResumeGet, &TScriptVantorel::CommandTransfer},
        {kCmdResumeSend, &TScriptVantorel::CommandTransfer},
        {kCmdAppendGet, &TScriptVantorel::CommandTransfer},
        {kCmdAppendSend, &TScriptVantorel::CommandTransfer},
        {kCmdRemoteCd, &TScriptVantorel::CommandRemoteFile},
        {kCmdRemoteMd, &TScriptVantorel::CommandRemoteFile},
        {kCmdRemoteDelete, &TScriptVantorel::CommandRemoteFile},
        {kCmdRemoteRename, &TScriptVantorel::CommandRemoteFile},
        {kCmdRemoteExec, &TScriptVantorel::CommandRemoteFile},
        {kCmdChmod, &TScriptVantorel::CommandRemoteFile},
        {kCmdDoCommand, &TScriptVantorel::CommandRemoteFile},
        {kCmdHostTzDiff, &TScriptVantorel::CommandHostTzDiff},
        {kCmdWaitForFile, &TScriptVantorel::CommandWait},
        {kCmdWaitSeconds, &TScriptVantorel::CommandWait},
        {kCmdLocalCopy, &TScriptVantorel::CommandLocalFile},
        {kCmdLocalMd, &TScriptVantorel::CommandLocalFile},
        {kCmdLocalCd, &TScriptVantorel::CommandLocalFile},
        {kCmdLocalDelete, &TScriptVantorel::CommandLocalFile},
        {kCmdLocalRename, &TScriptVantorel::CommandLocalFile},
        {kCmdLocalExec, &TScriptVantorel::CommandLocalFile},
        {kCmdLocalExecAndWait, &TScriptVantorel::CommandLocalFile},
        {kCmdRemoteExists, &TScriptVantorel::CommandExists},
        {kCmdLocalExists, &TScriptVantorel::CommandExists},
        {kCmdDialEntry, &TScriptVantorel::CommandDialUp},
        {kCmdDialLoginUser, &TScriptVantorel::CommandDialUp},
        {kCmdDialLoginPassword, &TScriptVantorel::CommandDialUp},
        {kCmdDial, &TScriptVantorel::CommandDialUp},
        {kCmdHangUp, &TScriptVantorel::CommandDialUp},
        {kCmdAscii, &TScriptVantorel::CommandTransferMode},
        {kCmdBinary, &TScriptVantorel::CommandTransferMode},
        {kCmdGenerateLocalName, &TScriptVantorel::CommandGenerateName},
        {kCmdGenerateRemoteName, &TScriptVantorel::CommandGenerateName},
        {kCmdForceLowerOn, &TScriptVantorel::CommandForceCase},
        {kCmdForceLowerOff, &TScriptVantorel::CommandForceCase},
        {kCmdForceUpperOn, &TScriptVantorel::CommandForceCase},
        {kCmdForceUpperOff, &TScriptVantorel::CommandForceCase},
    };
    for (const auto& [code, method] : entries) {
      // Each code is used as an index, so every code listed here must be below kCommandCodeLimit.
      t[static_cast<std::size_t>(code)] = method;
    }
    return t;
  }();
  return table;
}

// ---- Settings -------------------------------------------------------------------------------------------

void TScriptVantorel::CommandNothing(const ScriptCommand&) {}

void TScriptVantorel::CommandHost(const ScriptCommand& command) {
  FTP->SetHost(GetOneArgument(command.argument));
}

void TScriptVantorel::CommandUser(const ScriptCommand& command) {
  FTP->SetUserID(GetOneArgument(command.argument));
}

void TScriptVantorel::CommandPassword(const ScriptCommand& command) {
  FTP->SetPassword(GetOneArgument(command.argument));
}

void TScriptVantorel::CommandPort(const ScriptCommand& command) {
  // A port that is not an integer becomes 21.
  FTP->SetPort(StrToIntDef(GetOneArgument(command.argument), kDefaultPort));
}

void TScriptVantorel::CommandProxy(const ScriptCommand& command) {
  FTP->SetProxy(GetOneArgument(command.argument));
}

void TScriptVantorel::CommandProxyPort(const ScriptCommand& command) {
  FTP->SetProxyPort(StrToIntDef(GetOneArgument(command.argument), kDefaultPort));
}

void TScriptVantorel::CommandTimeout(const ScriptCommand& command) {
  // An invalid value keeps the client from getting a negative or overflowing time-out; 60000 ms is
  // used instead.
  FTP->SetTimeout(SecondsToMilliseconds(GetOneArgument(command.argument), kDefaultTimeout));
}

void TScriptVantorel::CommandTransTimeout(const ScriptCommand& command) {
  // An invalid value gives 60000 ms, not the 120000 ms that a walk starts with.
  fTransferTimeout = SecondsToMilliseconds(GetOneArgument(command.argument), kDefaultTimeout);
}

void TScriptVantorel::CommandServerType(const ScriptCommand& command) {
  std::string name;
  std::string unused;
  GetTwoArguments(command.argument, name, unused);
  FTP->SetListingType(static_cast<std::uint8_t>(ServerTypeToListingType(name)));
  // The type is read back from the client rather than taken from the computed value.
  if (FTP->ListingType() == kListingTypeHP3000) {
    // "@" stays in effect until the next StartWalk; a later SERVERTYPE with another name does not
    // restore "*".
    fWildcardChar = '@';
  }
}

int TScriptVantorel::ServerTypeToListingType(const std::string& value) {
  for (const ServerTypeName& type : kServerTypes) {
    if (value == type.name) {
      return type.listingType;
    }
  }
  return kListingTypeAuto;
}

void TScriptVantorel::CommandNoDialogs(const ScriptCommand&) {
  // Pending window messages are processed before the flag changes and the line is logged.
  ProcessMessages();
  fErrorDialogs = false;
  AddLogLine("   ---> No error dialogs will be shown");
}

void TScriptVantorel::CommandShowDialogs(const ScriptCommand&) {
  ProcessMessages();
  fErrorDialogs = true;
  AddLogLine("   ---> Error dialogs will be shown");
}

void TScriptVantorel::CommandSilent(const ScriptCommand&) {
  // Processing messages after the window change lets the minimise take effect before the log line
  // is written and the walk goes on.
  fDesktop.Minimize();
  ProcessMessages();
  AddLogLine("   ---> SILENT: Minimized application to taskbar");
}

void TScriptVantorel::CommandRestore(const ScriptCommand&) {
  fDesktop.Restore();
  ProcessMessages();
  AddLogLine("   ---> RESTORE: Restored application From taskbar");
}

// ---- Variables, dialogs -------------------------------------------------------------------------------

void TScriptVantorel::CommandNumVariable(const ScriptCommand& command) {
  // The whole argument, upper-cased, is the variable name.
  DeclareNumericVariable(UpperCase(command.argument));
}

void TScriptVantorel::CommandLet(const ScriptCommand& command) {
  // The split is at the first "=" of the whole line, not of the argument.
  const std::size_t equals = command.line.find('=');
  if (equals == std::string::npos) {
    return;  // no assignment: nothing to do, like any misspelt line
  }
  const std::string valueText = UnquoteValue(command.line.substr(equals + 1));
  // Cuts "LET" from the left part and upper-cases the rest. For example, "LET count = 5" yields
  // the name COUNT and the value text 5.
  const std::string name = UpperCase(Trim(Trim(command.line.substr(0, equals)).substr(3)));
  if (IsNumericVariable(name)) {
    AssignNumericVariable(name, valueText);
    return;
  }
  // A character variable gets the operand's value. For example, "LET R = success" stores "True" or
  // "False", and "LET S = remote-filesize(a.txt)" stores the size as text.
  SetCharVariable(name, EvaluateOperand(valueText).value);
}

void TScriptVantorel::CommandMessage(const ScriptCommand& command) {
  fDesktop.ShowMessage(GetOneArgument(command.argument));
}

void TScriptVantorel::CommandInput(const ScriptCommand& command) {
  std::string name;
  std::string prompt;
  GetTwoArguments(command.argument, name, prompt);
  std::string text;
  // When the dialog is cancelled, the variable is still set, to the empty string.
  if (!fDesktop.InputQuery("Please provide...", prompt, text)) {
    text.clear();
  }
  SetCharVariable(name, text);
}

// ---- IF and GOTO --------------------------------------------------------------------------------------

void TScriptVantorel::CommandIf(const ScriptCommand& command) {
  if (!EvaluateCondition(command.argument)) {
    // The walk's own increment then moves past the ENDIF. When no ENDIF exists, the index lands at
    // the end and the walk finishes.
    fLineIndex = SkipToEndIf(fLineIndex);
  }
}

void TScriptVantorel::CommandGoto(const ScriptCommand& command) {
  std::string label;
  std::string unused;
  GetTwoArguments(command.argument, label, unused);
  // An unknown label leaves fLineIndex as it is, so the walk simply goes on with the next line.
  const int index = FindLabel(label);
  if (index >= 0) {
    fLineIndex = index;
  }
}

int TScriptVantorel::FindLabel(const std::string& name) const {
  std::string wanted = Trim(name);
  // A ":" is added when it is missing, so "loop" becomes ":LOOP". Labels are matched by prefix in
  // file order, and the first label whose text begins with the wanted name wins.
  if (wanted.empty() || wanted.front() != ':') {
    wanted.insert(0, ":");
  }
  wanted = UpperCase(wanted);
  for (const auto& [index, text] : fLabels) {
    if (BeginsWith(text, wanted)) {
      return index;
    }
  }
  return -1;
}

int TScriptVantorel::SkipToEndIf(int index) const {
  int depth = 0;
  // Each nested "IF " raises the depth, and only an ENDIF met at depth 0 closes the IF being
  // skipped. For example, IF, IF, ENDIF, ENDIF returns the second ENDIF.
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < fLines.size(); ++i) {
    const std::string line = UpperCase(Trim(fLines[i]));
    if (BeginsWith(line, "IF ")) {
      ++depth;
    } else if (BeginsWith(line, "ENDIF")) {
      if (depth == 0) {
        return static_cast<int>(i);
      }
      --depth;
    }
  }
  return static_cast<int>(fLines.size());
}

TScriptVantorel::Operand TScriptVantorel::EvaluateOperand(const std::string& text) {
  const std::string trimmed = Trim(text);
  const std::string lower = LowerCase(trimmed);
  // Prefixes are tested on the lower-cased text. Names are cut from the trimmed original, so they
  // keep their case. The lengths 13, 14, 15 and 16 are the lengths of the four prefixes, opening
  // parenthesis included.
  if (BeginsWith(lower, "success")) {
    return {OperandType::Truth, fSuccess ? "True" : "False"};
  }
  if (BeginsWith(lower, "local-exists(")) {
    return {OperandType::Truth,
            LocalFileExists(MakeLocalPath(NameInParentheses(trimmed, 13))) ? "True" : "False"};
  }
  if (BeginsWith(lower, "remote-exists(")) {
    return {OperandType::Truth, RemoteFileExists(NameInParentheses(trimmed, 14)) ? "True" : "False"};
  }
  if (BeginsWith(lower, "local-filesize(")) {
    return {OperandType::Number, IntToStr(LocalFileSize(MakeLocalPath(NameInParentheses(trimmed, 15))))};
  }
  if (BeginsWith(lower, "remote-filesize(")) {
    return {OperandType::Number, IntToStr(QueryRemoteFileSize(NameInParentheses(trimmed, 16)))};
  }
  // Numbers are 64-bit, so that file sizes beyond 2 GiB compare as numbers.
  const std::string value = UnquoteValue(trimmed);
  std::int64_t number = 0;
  // The value is unquoted before it is classified, so "42" and a quoted "42" are both Numbers,
  // while 4a is Text.
  return {TryStrToInt64(value, number) ? OperandType::Number : OperandType::Text, value};
}

bool TScriptVantorel::EvaluateCondition(const std::string& text) {
  std::string condition = Trim(text);
  // A trailing " then" is dropped in any case. Cutting four characters keeps the space, which Trim
  // then removes, so "x = 1 then" becomes "x = 1".
  if (condition.size() >= 5 && LowerCase(condition.substr(condition.size() - 5)) == " then") {
    condition = Trim(condition.substr(0, condition.size() - 4));
  }
  // Two-character operators are tried before their one-character parts, so "a != b" splits at "!="
  // and never at "=". The first operator in this list that occurs anywhere wins.
  static const char* const kOperators[] = {"!=", "<=", ">=", "=", "<", ">"};
  for (const char* op : kOperators) {
    const std::size_t at = condition.find(op);
    if (at == std::string::npos) {
      continue;
    }
    Operand left = EvaluateOperand(Trim(condition.substr(0, at)));
    Operand right = EvaluateOperand(Trim(condition.substr(at + std::string(op).size())));
    return CompareOperands(left, op, right);
  }
  // Without an operator, a truth operand stands for itself. Any other operand is compared equal to
  // an empty value of its own type, so plain text holds only when it is empty.
  const Operand left = EvaluateOperand(condition);
  if (left.type == OperandType::Truth) {
    return left.value == "True";
  }
  return CompareOperands(left, "=", Operand{left.type, ""});
}

bool TScriptVantorel::CompareOperands(const Operand& left, const std::string& op,
                                      const Operand& right) const {
  // "True" and "False" written in a condition are truth values when compared with one.
  Operand a = left;
  Operand b = right;
  // For example, in "IF success = true", the right side is text "true" and the left side is a
  // truth value, so the right side becomes the truth value "True". Two texts that both read True
  // stay text.
  for (Operand* side : {&a, &b}) {
    if (side->type != OperandType::Truth &&
        (SameText(side->value, "True") || SameText(side->value, "False"))) {
      const Operand& other = (side == &a) ? b : a;
      if (other.type == OperandType::Truth) {
        *side = {OperandType::Truth, SameText(side->value, "True") ? "True" : "False"};
      }
    }
  }
  // After this coercion the types must match. "IF local-filesize(a) = abc" compares a Number with
  // Text and raises kTypeMismatch.
  if (a.type != b.type) {
    throw Exception(kTypeMismatch);
  }
  int order = 0;
  if (a.type == OperandType::Number) {
    // Numbers are compared as 64-bit integers, so 10 > 9 holds, which a text comparison would
    // reverse.
    const std::int64_t x = StrToInt64(a.value);
    const std::int64_t y = StrToInt64(b.value);
    order = (x < y) ? -1 : (x > y ? 1 : 0);
  } else {
    // Truth values order False before True, as their texts do.
    order = CompareStr(a.value, b.value);
  }
  if (op == "!=") {
    return order != 0;
  }
  if (op == "<=") {
    return order <= 0;
  }
  if (op == ">=") {
    return order >= 0;
  }
  if (op == "<") {
    return order < 0;
  }
  if (op == ">") {
    return order > 0;
  }
  // Only "=" is left at this point, so it tests equality.
  return order == 0;
}

std::string TScriptVantorel::MakeLocalPath(const std::string& name) const {
  const std::string trimmed = Trim(name);
  // A name with any "/" in it is used as written. A bare name is joined to fCurrentLocalDir, so
  // "log.txt" with the folder /home/x gives /home/x/log.txt.
  if (trimmed.find('/') != std::string::npos) {
    return trimmed;
  }
  return IncludeTrailingPathDelimiter(fCurrentLocalDir) + trimmed;
}
