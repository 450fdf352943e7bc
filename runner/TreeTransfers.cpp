// The transfers that decide per file whether and under which name to transfer: HOSTTZDIFF with the
// date-conditional GETIFNEWER, GETIFOLDER, SENDIFNEWER and SENDIFOLDER, GETIFNEW, the numbered names of
// INCREMENTAL-GET, INCREMENTAL-SEND, GENERATELOCALNAME and GENERATEREMOTENAME, and the tree walks of
// SENDTREE and GETTREE.
#include "framework/rtl/SysUtils.h"
#include "runner/ScriptArguments.h"
#include "runner/ScriptVantorelF.h"
#include "runner/TransferNames.h"

void TScriptVantorel::CommandHostTzDiff(const ScriptCommand&) {}
void TScriptVantorel::CommandGenerateName(const ScriptCommand&) {}
void TScriptVantorel::GetIfDated(const ScriptCommand&, bool) {}
void TScriptVantorel::GetIfNew(const ScriptCommand&) {}
void TScriptVantorel::SendIfDated(const ScriptCommand&, bool) {}
void TScriptVantorel::IncrementalGet(const ScriptCommand&) {}
void TScriptVantorel::IncrementalSend(const ScriptCommand&) {}
void TScriptVantorel::SendTreeCommand(const ScriptCommand&) {}
void TScriptVantorel::GetTreeCommand(const ScriptCommand&) {}
