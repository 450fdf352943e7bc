/*
 * Builds one ordered keyword table and derives from it the runner's view of the script language.
 * RunnerRows copies, in table order, only the rows that carry a runner text. ScriptKeywords builds
 * that copy once and serves it to every later call. RecognizeCommand walks it, so row order alone
 * decides which keyword a line gets.
 */
#include "script/Keywords.h"

#include <algorithm>

#include "platform/core/Check.h"

// Each row reads: runner text, command code, colouring prefix, painted length, check prefix. The
// painted length can be shorter than the colouring prefix: "GET " compares four characters but
// paints three, and "RESUME-GET " compares eleven but paints ten.
const std::array<ScriptKeyword, kScriptKeywordCount> kScriptKeywords = {{
    {"HOST=", kCmdHost, "HOST=", 4, "HOST="},
    {"USER=", kCmdUser, "USER=", 4, "USER="},
    {"PASSWORD=", kCmdPassword, "PASSWORD=", 8, "PASSWORD="},
    {"TIMEOUT=", kCmdTimeout, "TIMEOUT=", 7, "TIMEOUT="},
    {"TRANSTIMEOUT=", kCmdTransTimeout, "", 0, ""},
    {"NODIALOGS", kCmdNoDialogs, "", 0, ""},
    {"SHOWDIALOGS", kCmdShowDialogs, "", 0, ""},
    {"PROXY=", kCmdProxy, "PROXY=", 5, "PROXY="},
    {"PROXYPASSWORD=", kCmdProxyPassword, "PROXYPASSWORD=", 13, "PROXYPASSWORD="},
    {"PROXYUSER=", kCmdProxyUser, "PROXYUSER=", 9, "PROXYUSER="},
    {"PROXYPORT=", kCmdProxyPort, "PROXYPORT=", 9, "PROXYPORT="},
    {"PORT=", kCmdPort, "PORT=", 4, "PORT="},
    {"SERVERTYPE=", kCmdServerType, "SERVERTYPE=", 10, "SERVERTYPE="},
    {"CONNECT", kCmdConnect, "CONNECT", 7, "CONNECT"},
    {"DISCONNECT", kCmdDisconnect, "DISCONNECT", 10, "DISCONNECT"},
    {"GET ", kCmdGet, "GET ", 3, "GET "},
    {"SEND ", kCmdSend, "SEND ", 4, "SEND "},
    {"GETTREE ", kCmdGetTree, "GETTREE", 7, "GETTREE "},
    {"SENDTREE ", kCmdSendTree, "SENDTREE", 8, "SENDTREE "},
    {"GETIFNEWER ", kCmdGetIfNewer, "GETIFNEWER", 10, "GETIFNEWER "},
    {"GETIFNEW ", kCmdGetIfNew, "GETIFNEW", 8, "GETIFNEW "},
    {"GETIFOLDER ", kCmdGetIfOlder, "GETIFOLDER", 10, "GETIFOLDER "},
    {"SENDIFNEWER ", kCmdSendIfNewer, "SENDIFNEWER", 11, "SENDIFNEWER "},
    {"SENDIFOLDER ", kCmdSendIfOlder, "SENDIFOLDER", 11, "SENDIFOLDER "},
    {"INCREMENTAL-GET ", kCmdIncrementalGet, "INCREMENTAL-GET", 15, "INCREMENTAL-GET "},
    {"INCREMENTAL-SEND ", kCmdIncrementalSend, "INCREMENTAL-SEND", 16, "INCREMENTAL-SEND "},
    {"RESUME-GET ", kCmdResumeGet, "RESUME-GET ", 10, "RESUME-GET "},
    {"RESUME-SEND ", kCmdResumeSend, "RESUME-SEND ", 11, "RESUME-SEND "},
    {"APPEND-GET ", kCmdAppendGet, "APPEND-GET ", 10, "APPEND-GET "},
    {"APPEND-SEND ", kCmdAppendSend, "APPEND-SEND ", 11, "APPEND-SEND "},
    {"", kCmdNone, "ALLPARAMS ", 9, "ALLPARAMS "},
    {"", kCmdNone, "#INCLUDE ", 8, "#INCLUDE "},
    {"SENDEMAIL", kCmdSendEmail, "SENDEMAIL", 9, "SENDEMAIL"},
    {"ADDATTACHMENT", kCmdAddAttachment, "ADDATTACHMENT", 13, "ADDATTACHMENT"},
    {"ADDRECIPIENT", kCmdAddRecipient, "ADDRECIPIENT", 12, "ADDRECIPIENT"},
    {"ADDCCRECIPIENT", kCmdAddCcRecipient, "ADDCCRECIPIENT", 14, "ADDCCRECIPIENT"},
    {"SILENT", kCmdSilent, "SILENT", 6, "SILENT"},
    {"RESTORE", kCmdRestore, "RESTORE", 7, "RESTORE"},
    {"REMOTE-CD", kCmdRemoteCd, "REMOTE-CD", 9, "REMOTE-CD"},
    {"REMOTE-MD", kCmdRemoteMd, "REMOTE-MD", 9, "REMOTE-MD"},
    {"REMOTE-DELETE", kCmdRemoteDelete, "REMOTE-DELETE", 13, "REMOTE-DELETE"},
    {"REMOTE-RENAME", kCmdRemoteRename, "REMOTE-RENAME", 13, "REMOTE-RENAME"},
    {"REMOTE-EXEC ", kCmdRemoteExec, "REMOTE-EXEC ", 11, "REMOTE-EXEC "},
    {"HOSTTZDIFF ", kCmdHostTzDiff, "HOSTTZDIFF ", 10, "HOSTTZDIFF "},
    {"GENERATELOCALNAME ", kCmdGenerateLocalName, "GENERATELOCALNAME", 17, "GENERATELOCALNAME "},
    {"GENERATEREMOTENAME ", kCmdGenerateRemoteName, "GENERATEREMOTENAME", 18, "GENERATEREMOTENAME "},
    {"IF ", kCmdIf, "IF", 2, "IF "},
    {"WAITFORFILE ", kCmdWaitForFile, "WAITFORFILE", 11, "WAITFORFILE "},
    {"WAITSECONDS ", kCmdWaitSeconds, "WAITSECONDS", 11, "WAITSECONDS "},
    {"GOTO ", kCmdGoto, "GOTO", 4, "GOTO "},
    {"LOCAL-COPY ", kCmdLocalCopy, "LOCAL-COPY", 10, "LOCAL-COPY "},
    {"LOCAL-MD ", kCmdLocalMd, "LOCAL-MD", 8, "LOCAL-MD "},
    {"LOCAL-CD", kCmdLocalCd, "LOCAL-CD", 8, "LOCAL-CD"},
    {"LOCAL-DELETE", kCmdLocalDelete, "LOCAL-DELETE", 12, "LOCAL-DELETE"},
    {"LOCAL-RENAME", kCmdLocalRename, "LOCAL-RENAME", 12, "LOCAL-RENAME"},
    {"LOCAL-EXECANDWAIT ", kCmdLocalExecAndWait, "LOCAL-EXECANDWAIT", 17, "LOCAL-EXECANDWAIT "},
    {"LOCAL-EXEC ", kCmdLocalExec, "LOCAL-EXEC", 10, "LOCAL-EXEC "},
    {"DIALENTRY=", kCmdDialEntry, "DIALENTRY=", 9, "DIALENTRY="},
    {"DIALLOGINUSER=", kCmdDialLoginUser, "DIALLOGINUSER=", 13, "DIALLOGINUSER="},
    {"DIALLOGINPASSWORD=", kCmdDialLoginPassword, "DIALLOGINPASSWORD=", 17, "DIALLOGINPASSWORD="},
    {"DIAL", kCmdDial, "DIAL", 4, "DIAL"},
    {"HANGUP", kCmdHangUp, "HANGUP", 6, "HANGUP"},
    {"CHMOD ", kCmdChmod, "CHMOD", 5, "CHMOD "},
    {"ASCII", kCmdAscii, "ASCII", 5, "ASCII"},
    {"BINARY", kCmdBinary, "BINARY", 6, "BINARY"},
    {"REMOTE-EXISTS(", kCmdRemoteExists, "REMOTE-EXISTS(", 13, "REMOTE-EXISTS("},
    {"LOCAL-EXISTS(", kCmdLocalExists, "LOCAL-EXISTS(", 12, "LOCAL-EXISTS("},
    {"DOCOMMAND", kCmdDoCommand, "DOCOMMAND", 9, "DOCOMMAND"},
    {"", kCmdNone, "ENDIF", 5, "ENDIF"},
    {"CHARVARIABLE", kCmdCharVariable, "CHARVARIABLE", 12, "CHARVARIABLE"},
    {"NUMVARIABLE", kCmdNumVariable, "NUMVARIABLE", 11, "NUMVARIABLE"},
    {"REALVARIABLE", kCmdRealVariable, "REALVARIABLE", 12, "REALVARIABLE"},
    {"LET ", kCmdLet, "LET", 3, "LET "},
    {"MESSAGE ", kCmdMessage, "MESSAGE", 7, "MESSAGE "},
    {"INPUT ", kCmdInput, "INPUT", 5, "INPUT "},
    {"FORCELOWERON", kCmdForceLowerOn, "FORCELOWERON", 12, "FORCELOWERON"},
    {"FORCELOWEROFF", kCmdForceLowerOff, "FORCELOWEROFF", 13, "FORCELOWEROFF"},
    {"FORCEUPPERON", kCmdForceUpperOn, "FORCEUPPERON", 12, "FORCEUPPERON"},
    {"FORCEUPPEROFF", kCmdForceUpperOff, "FORCEUPPEROFF", 13, "FORCEUPPEROFF"},
}};

namespace {

// 79 table rows less the three without a runner text (ALLPARAMS, #INCLUDE, ENDIF). It must change
// with the table, and the check in RunnerRows compares it with the actual count.
constexpr std::size_t kRunnerKeywordCount = 76;

// The runner's rows, taken from the one table in its order.
std::array<ScriptKeyword, kRunnerKeywordCount> RunnerRows() {
  // Value-initialised, so any slot the copy does not reach holds empty views and a zero code
  // rather than indeterminate data.
  std::array<ScriptKeyword, kRunnerKeywordCount> rows{};
  std::size_t n = 0;
  for (const ScriptKeyword& keyword : kScriptKeywords) {
    if (!keyword.text.empty()) {
      // Rows beyond the array's size are counted but not stored. A table with more texted rows
      // than kRunnerKeywordCount therefore cannot write past the array, and the larger n still
      // fails the check.
      if (n < rows.size()) {
        rows[n] = keyword;
      }
      ++n;
    }
  }
  // Catches a miscount in either direction: n below the size leaves empty trailing rows, and n
  // above it means rows were dropped.
  OSTWICK_CHECK(n == rows.size(), "the keyword table has kRunnerKeywordCount rows with a text");
  return rows;
}

}  // namespace

std::span<const ScriptKeyword> ScriptKeywords() {
  // A function-local static is initialised once, even when several threads make the first call
  // together. The returned span refers to this static storage, so it stays valid for the rest of
  // the program.
  static const std::array<ScriptKeyword, kRunnerKeywordCount> rows = RunnerRows();
  return rows;
}

CommandCode RecognizeCommand(const std::string& line, std::size_t& keywordLength) {
  // Reset first, so a caller that reads keywordLength after a kCmdNone result sees 0 on every
  // path.
  keywordLength = 0;
  // The empty test must come first, because front() on an empty string is undefined. Comment and
  // label lines return here without walking the table.
  if (line.empty() || line.front() == ';' || line.front() == ':') {
    return kCmdNone;
  }
  // The first matching row wins. For "GETIFNEWER a b", "GET " fails at the fourth character ('I'
  // is not a blank), "GETTREE " fails too, and "GETIFNEWER " matches, giving kCmdGetIfNewer.
  for (const ScriptKeyword& keyword : ScriptKeywords()) {
    if (BeginsWithKeyword(line, keyword.text)) {
      // This is the length of the runner text, including any trailing blank. For "get\tfile", the
      // row "GET " matches because the tab stands for the blank, so the result is kCmdGet with
      // length 4.
      keywordLength = keyword.text.size();
      return keyword.code;
    }
  }
  return kCmdNone;
}
