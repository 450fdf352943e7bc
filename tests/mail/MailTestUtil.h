// Helpers of the mail tests: messages to and from text, the Python peer, hex dumps.
#pragma once

#include <string>
#include <vector>

#include "framework/rtl/Classes.h"
#include "network/mail/MsMsg.h"
#include "tests/support/MailServers.h"
#include "tests/support/TempDir.h"

namespace mailtest {

// The mail text TmsMessage::SaveToStream writes.
std::string Encode(TmsMessage& message);
// Loads the text into the message.
void Decode(const std::string& text, TmsMessage& message);
// The lines of text split at CR LF (a final CR LF ends the last line).
std::vector<std::string> CrLfLines(const std::string& text);
std::string Hex(const std::string& bytes);
// Bytes 0..255 repeated, then a pattern, of the given size.
std::string BinaryBytes(std::size_t size);

// The Python peer (tests/data/mail/pymail.py); empty output when it failed.
bool HavePythonEmail();
// mode "parse" (the compatible policy) or "strict" (the default policy, reporting header defects).
std::vector<std::string> PythonParse(const std::string& messageFile, const std::string& mode = "parse");
std::string PythonMake(const std::string& kind, const std::string& file,
                       const std::vector<std::string>& attachments);

}  // namespace mailtest
