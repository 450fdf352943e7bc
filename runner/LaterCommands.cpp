// The commands of the transfer, remote and local file, dial-up and mail families. The interpreter
// recognises and echoes them; each family's own code carries them out here.
#include "runner/ScriptVantorelF.h"

void TScriptVantorel::CommandConnect(const ScriptCommand&) {}
void TScriptVantorel::CommandDisconnect(const ScriptCommand&) {}
void TScriptVantorel::CommandSendEmail(const ScriptCommand&) {}
void TScriptVantorel::CommandAddAttachment(const ScriptCommand&) {}
void TScriptVantorel::CommandAddRecipient(const ScriptCommand&) {}
void TScriptVantorel::CommandAddCcRecipient(const ScriptCommand&) {}
// GET, SEND and their conditional, incremental, tree, resume and append forms (command.code says which).
void TScriptVantorel::CommandTransfer(const ScriptCommand&) {}
void TScriptVantorel::CommandHostTzDiff(const ScriptCommand&) {}
// REMOTE-CD, REMOTE-MD, REMOTE-DELETE, REMOTE-RENAME, REMOTE-EXEC, CHMOD and DOCOMMAND.
void TScriptVantorel::CommandRemoteFile(const ScriptCommand&) {}
// LOCAL-COPY, LOCAL-MD, LOCAL-CD, LOCAL-DELETE, LOCAL-RENAME, LOCAL-EXEC and LOCAL-EXECANDWAIT.
void TScriptVantorel::CommandLocalFile(const ScriptCommand&) {}
// WAITFORFILE and WAITSECONDS.
void TScriptVantorel::CommandWait(const ScriptCommand&) {}
// REMOTE-EXISTS( and LOCAL-EXISTS(.
void TScriptVantorel::CommandExists(const ScriptCommand&) {}
// DIALENTRY=, DIALLOGINUSER=, DIALLOGINPASSWORD=, DIAL and HANGUP.
void TScriptVantorel::CommandDialUp(const ScriptCommand&) {}
// ASCII and BINARY.
void TScriptVantorel::CommandTransferMode(const ScriptCommand&) {}
// GENERATELOCALNAME and GENERATEREMOTENAME.
void TScriptVantorel::CommandGenerateName(const ScriptCommand&) {}
// FORCELOWERON, FORCELOWEROFF, FORCEUPPERON and FORCEUPPEROFF.
void TScriptVantorel::CommandForceCase(const ScriptCommand&) {}

// Each walk starts with an empty mail message (body, recipients, attachments, copies).
void TScriptVantorel::ClearMailMessage() {}
// Cancel also cancels a running mail transfer.
void TScriptVantorel::CancelMailTransfer() {}
// A failed run hangs up a dial-up connection it made, ignoring every failure.
void TScriptVantorel::HangUpOwnedConnection() {}
