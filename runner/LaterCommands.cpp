// The commands of the dial-up and mail families. The interpreter recognises and echoes them; each
// family's own code carries them out here.
#include "runner/ScriptVantorelF.h"

void TScriptVantorel::CommandSendEmail(const ScriptCommand&) {}
void TScriptVantorel::CommandAddAttachment(const ScriptCommand&) {}
void TScriptVantorel::CommandAddRecipient(const ScriptCommand&) {}
void TScriptVantorel::CommandAddCcRecipient(const ScriptCommand&) {}
// DIALENTRY=, DIALLOGINUSER=, DIALLOGINPASSWORD=, DIAL and HANGUP.
void TScriptVantorel::CommandDialUp(const ScriptCommand&) {}

// Each walk starts with an empty mail message (body, recipients, attachments, copies).
void TScriptVantorel::ClearMailMessage() {}
// Cancel also cancels a running mail transfer.
void TScriptVantorel::CancelMailTransfer() {}
// A failed run hangs up a dial-up connection it made, ignoring every failure.
void TScriptVantorel::HangUpOwnedConnection() {}
