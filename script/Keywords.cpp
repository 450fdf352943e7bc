#include "script/Keywords.h"

#include <array>

namespace {

constexpr std::array kKeywords = {
    ScriptKeyword{"HOST=", kCmdHost},
    ScriptKeyword{"USER=", kCmdUser},
    ScriptKeyword{"PASSWORD=", kCmdPassword},
    ScriptKeyword{"TIMEOUT=", kCmdTimeout},
    ScriptKeyword{"TRANSTIMEOUT=", kCmdTransTimeout},
    ScriptKeyword{"NODIALOGS", kCmdNoDialogs},
    ScriptKeyword{"SHOWDIALOGS", kCmdShowDialogs},
    ScriptKeyword{"PROXY=", kCmdProxy},
    ScriptKeyword{"PROXYPASSWORD=", kCmdProxyPassword},
    ScriptKeyword{"PROXYUSER=", kCmdProxyUser},
    ScriptKeyword{"PROXYPORT=", kCmdProxyPort},
    ScriptKeyword{"PORT=", kCmdPort},
    ScriptKeyword{"SERVERTYPE=", kCmdServerType},
    ScriptKeyword{"SILENT", kCmdSilent},
    ScriptKeyword{"RESTORE", kCmdRestore},
    ScriptKeyword{"CONNECT", kCmdConnect},
    ScriptKeyword{"DISCONNECT", kCmdDisconnect},
    ScriptKeyword{"SENDEMAIL", kCmdSendEmail},
    ScriptKeyword{"ADDATTACHMENT", kCmdAddAttachment},
    ScriptKeyword{"ADDRECIPIENT", kCmdAddRecipient},
    ScriptKeyword{"ADDCCRECIPIENT", kCmdAddCcRecipient},
    ScriptKeyword{"GET ", kCmdGet},
    ScriptKeyword{"GETIFNEWER ", kCmdGetIfNewer},
    ScriptKeyword{"GETIFNEW ", kCmdGetIfNew},
    ScriptKeyword{"GETIFOLDER ", kCmdGetIfOlder},
    ScriptKeyword{"SEND ", kCmdSend},
    ScriptKeyword{"SENDIFNEWER ", kCmdSendIfNewer},
    ScriptKeyword{"SENDIFOLDER ", kCmdSendIfOlder},
    ScriptKeyword{"SENDTREE ", kCmdSendTree},
    ScriptKeyword{"GETTREE ", kCmdGetTree},
    ScriptKeyword{"INCREMENTAL-GET ", kCmdIncrementalGet},
    ScriptKeyword{"INCREMENTAL-SEND ", kCmdIncrementalSend},
    ScriptKeyword{"RESUME-GET ", kCmdResumeGet},
    ScriptKeyword{"RESUME-SEND ", kCmdResumeSend},
    ScriptKeyword{"APPEND-GET ", kCmdAppendGet},
    ScriptKeyword{"APPEND-SEND ", kCmdAppendSend},
    ScriptKeyword{"REMOTE-CD", kCmdRemoteCd},
    ScriptKeyword{"REMOTE-MD", kCmdRemoteMd},
    ScriptKeyword{"REMOTE-DELETE", kCmdRemoteDelete},
    ScriptKeyword{"REMOTE-RENAME", kCmdRemoteRename},
    ScriptKeyword{"REMOTE-EXEC ", kCmdRemoteExec},
    ScriptKeyword{"HOSTTZDIFF ", kCmdHostTzDiff},
    ScriptKeyword{"IF ", kCmdIf},
    ScriptKeyword{"WAITFORFILE ", kCmdWaitForFile},
    ScriptKeyword{"WAITSECONDS ", kCmdWaitSeconds},
    ScriptKeyword{"GOTO ", kCmdGoto},
    ScriptKeyword{"LOCAL-COPY ", kCmdLocalCopy},
    ScriptKeyword{"LOCAL-MD ", kCmdLocalMd},
    ScriptKeyword{"LOCAL-CD", kCmdLocalCd},
    ScriptKeyword{"LOCAL-DELETE", kCmdLocalDelete},
    ScriptKeyword{"LOCAL-RENAME", kCmdLocalRename},
    ScriptKeyword{"LOCAL-EXEC ", kCmdLocalExec},
    ScriptKeyword{"LOCAL-EXECANDWAIT ", kCmdLocalExecAndWait},
    ScriptKeyword{"DIALENTRY=", kCmdDialEntry},
    ScriptKeyword{"DIALLOGINUSER=", kCmdDialLoginUser},
    ScriptKeyword{"DIALLOGINPASSWORD=", kCmdDialLoginPassword},
    ScriptKeyword{"DIAL", kCmdDial},
    ScriptKeyword{"HANGUP", kCmdHangUp},
    ScriptKeyword{"CHMOD ", kCmdChmod},
    ScriptKeyword{"ASCII", kCmdAscii},
    ScriptKeyword{"BINARY", kCmdBinary},
    ScriptKeyword{"REMOTE-EXISTS(", kCmdRemoteExists},
    ScriptKeyword{"LOCAL-EXISTS(", kCmdLocalExists},
    ScriptKeyword{"DOCOMMAND", kCmdDoCommand},
    ScriptKeyword{"CHARVARIABLE", kCmdCharVariable},
    ScriptKeyword{"NUMVARIABLE", kCmdNumVariable},
    ScriptKeyword{"REALVARIABLE", kCmdRealVariable},
    ScriptKeyword{"LET ", kCmdLet},
    ScriptKeyword{"MESSAGE ", kCmdMessage},
    ScriptKeyword{"INPUT ", kCmdInput},
    ScriptKeyword{"GENERATELOCALNAME ", kCmdGenerateLocalName},
    ScriptKeyword{"GENERATEREMOTENAME ", kCmdGenerateRemoteName},
    ScriptKeyword{"FORCELOWERON", kCmdForceLowerOn},
    ScriptKeyword{"FORCELOWEROFF", kCmdForceLowerOff},
    ScriptKeyword{"FORCEUPPERON", kCmdForceUpperOn},
    ScriptKeyword{"FORCEUPPEROFF", kCmdForceUpperOff},
};

// The blank that ends a keyword ("LET ", "MESSAGE ") is matched by a tab as well: scripts written by hand
// indent arguments with either.
bool BeginsWithNoCase(const std::string& line, std::string_view keyword) {
  if (line.size() < keyword.size()) {
    return false;
  }
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    if (c == '\t' && keyword[i] == ' ') {
      continue;
    }
    if (c != keyword[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const ScriptKeyword> ScriptKeywords() {
  return kKeywords;
}

CommandCode RecognizeCommand(const std::string& line, std::size_t& keywordLength) {
  keywordLength = 0;
  if (line.empty() || line.front() == ';' || line.front() == ':') {
    return kCmdNone;
  }
  for (const ScriptKeyword& keyword : kKeywords) {
    if (BeginsWithNoCase(line, keyword.text)) {
      keywordLength = keyword.text.size();
      return keyword.code;
    }
  }
  return kCmdNone;
}
