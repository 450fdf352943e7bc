// The runner's keyword table: every command a script line may begin with, in the order lines are tested,
// with its command code. A line is recognised by the first keyword its upper-cased text begins with; a
// trailing blank belongs to the keyword, so "GET " does not take "GETIFNEWER x", while keywords without
// one also take longer words ("DIAL" takes any DIAL... line no earlier keyword took).
#pragma once

#include <span>
#include <string>

enum CommandCode : int {
  kCmdNone = -1,  // comment, label, empty or unknown line
  kCmdHost = 0,
  kCmdUser = 1,
  kCmdPassword = 2,
  kCmdPort = 3,
  kCmdProxy = 4,
  kCmdProxyPort = 5,
  kCmdProxyUser = 6,
  kCmdProxyPassword = 7,
  kCmdTimeout = 8,
  kCmdServerType = 9,
  kCmdTransTimeout = 10,
  kCmdNoDialogs = 11,
  kCmdShowDialogs = 12,
  kCmdSendEmail = 15,
  kCmdAddAttachment = 16,
  kCmdAddRecipient = 17,
  kCmdAddCcRecipient = 18,
  kCmdConnect = 20,
  kCmdDisconnect = 21,
  kCmdChmod = 22,
  kCmdDoCommand = 23,
  kCmdGet = 30,
  kCmdSend = 31,
  kCmdAscii = 32,
  kCmdBinary = 33,
  kCmdGetIfNewer = 34,
  kCmdGetIfOlder = 35,
  kCmdSendIfNewer = 36,
  kCmdSendIfOlder = 37,
  kCmdSendTree = 38,
  kCmdGetTree = 39,
  kCmdIncrementalSend = 40,
  kCmdIncrementalGet = 41,
  kCmdGetIfNew = 42,
  kCmdResumeGet = 43,
  kCmdResumeSend = 44,
  kCmdGenerateRemoteName = 46,
  kCmdGenerateLocalName = 47,
  kCmdRemoteCd = 50,
  kCmdRemoteDelete = 51,
  kCmdRemoteRename = 52,
  kCmdRemoteExists = 53,
  kCmdRemoteExec = 54,
  kCmdHostTzDiff = 55,
  kCmdRemoteMd = 56,
  kCmdIf = 70,
  kCmdWaitForFile = 71,
  kCmdWaitSeconds = 72,
  kCmdGoto = 73,
  kCmdAppendGet = 74,
  kCmdAppendSend = 75,
  kCmdLocalCd = 80,
  kCmdLocalDelete = 81,
  kCmdLocalRename = 82,
  kCmdLocalExists = 83,
  kCmdLocalExec = 84,
  kCmdLocalExecAndWait = 85,
  kCmdLocalCopy = 86,
  kCmdLocalMd = 87,
  kCmdDialEntry = 90,
  kCmdDialLoginUser = 91,
  kCmdDialLoginPassword = 92,
  kCmdDial = 93,
  kCmdHangUp = 94,
  kCmdRestore = 97,
  kCmdSilent = 98,
  kCmdCharVariable = 200,
  kCmdNumVariable = 201,
  kCmdRealVariable = 202,
  kCmdLet = 210,
  kCmdMessage = 211,
  kCmdInput = 212,
  kCmdForceLowerOn = 220,
  kCmdForceLowerOff = 221,
  kCmdForceUpperOn = 222,
  kCmdForceUpperOff = 223,
};

// Command codes are below this bound.
inline constexpr int kCommandCodeLimit = 256;

struct ScriptKeyword {
  std::string_view text;  // upper case, with its trailing blank or "=" when it has one
  CommandCode code;
};

// The table in the order of the test.
std::span<const ScriptKeyword> ScriptKeywords();

// The command of a trimmed, rewritten line: kCmdNone for comments (";"), labels (":") and lines that
// begin with no keyword. keywordLength receives the matched keyword's length (0 for kCmdNone).
CommandCode RecognizeCommand(const std::string& line, std::size_t& keywordLength);
