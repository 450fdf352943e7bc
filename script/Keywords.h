// The script language's one keyword table: every keyword a line may begin with, and for each what the runner,
// the editor's colouring and the editor's syntax check make of it. A line is recognised by the first row
// whose column its upper-cased, trimmed text begins with, so where one keyword begins another the longer
// comes first; a blank at the end of a keyword is matched by a tab as well.
//
// The columns differ on purpose, and the table shows each difference in its row:
// - the runner's text holds the blank that separates a command from its arguments ("GET " does not take
//   "GETIFNEWER x"), while keywords without one also take longer words ("DIAL" takes any DIAL... line no
//   earlier keyword took); a row without a text (ALLPARAMS, #INCLUDE, ENDIF) is handled by the walk or by
//   loading before the table is asked;
// - the colouring paints a keyword as soon as the line begins with it ("IFFY" is painted over two
//   characters), over `coloured` characters;
// - the check wants the blank the runner wants ("GETTREE " fails a bare "GETTREE"); a row with an empty
//   check prefix is one the check refuses though the runner obeys it (NODIALOGS, SHOWDIALOGS, TRANSTIMEOUT=).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Ascii.h"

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
  std::string_view text;          // the runner's keyword, upper case; empty where the runner has no command
  CommandCode code;               // kCmdNone where text is empty
  std::string_view colourPrefix;  // compared by the colouring; empty where the line is not coloured
  int coloured;                   // characters painted blue and bold from the keyword's start
  std::string_view checkPrefix;   // compared by the syntax check; empty where the check refuses the line
};

inline constexpr int kScriptKeywordCount = 79;
// The rows in the order every column is tested in.
extern const std::array<ScriptKeyword, kScriptKeywordCount> kScriptKeywords;

// The rows the runner knows (those with a text), in the order of the test.
std::span<const ScriptKeyword> ScriptKeywords();

// Whether `text` begins with `prefix` (upper case), comparing the text's letters as capitals; a tab in the
// text stands for a blank of the prefix. Inline: the runner tries it for up to every keyword of every line.
inline bool BeginsWithKeyword(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = plat::AsciiUpper(text[i]);
    if (c == '\t' && prefix[i] == ' ') {
      continue;
    }
    if (c != prefix[i]) {
      return false;
    }
  }
  return true;
}

// The command of a trimmed, rewritten line: kCmdNone for comments (";"), labels (":") and lines that
// begin with no keyword. keywordLength receives the matched keyword's length (0 for kCmdNone).
CommandCode RecognizeCommand(const std::string& line, std::size_t& keywordLength);
