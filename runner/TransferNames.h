// Small routines the transfer commands share: taking a remote name apart, telling whether a name taken
// from a server listing may become a local file name, and the message of the exception being handled.
#pragma once

#include <string>

// The part of a remote name after its last "/" or "\".
std::string RemoteNameToFileName(const std::string& remoteName);

// A listing name may name a local file only when it is not empty, ".", ".." and holds no "/" and no NUL
// byte: anything else could reach outside the folder it is written into.
bool IsSafeLocalName(const std::string& name);

// The message of the exception being handled (call only inside a catch block).
std::string CurrentExceptionMessage();

// A message as one log line: the line end a server reply carries is dropped.
std::string LogMessage(const std::string& message);
