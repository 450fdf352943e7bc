/*
 * Implements a line reader over in-memory text and a temporary file stream that deletes its own
 * file. TLineStream keeps fNext at the start of the next line and mirrors it in the stream
 * position. TTempFileStream creates its file before the base stream opens it.
 */
#include "network/mail/MsCls.h"

#include <unistd.h>

#include <cstring>

#include "platform/sys/TempFile.h"

// ---- TLineStream ---------------------------------------------------------------------------------------

void TLineStream::LoadText(TStream& source) {
  LoadFromStream(source);
  Reset();
}

void TLineStream::Reset() {
  fNext = 0;
  fEof = false;
  SetPosition(0);
}

// Example: "a\r\nb\rc" gives "a", "b", "c" and then kEndOfLines; a trailing line end adds no empty
// line.
std::string TLineStream::ReadLine() {
  std::size_t size = fData.size();
  if (fNext >= size) {
    fEof = true;
    return kEndOfLines;
  }
  const char* data = fData.data();
  std::size_t end = fNext;
  while (end < size && data[end] != '\r' && data[end] != '\n') {
    ++end;
  }
  std::string line(data + fNext, end - fNext);
  if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') {
    ++end;
  }
  fNext = end + 1;
  // min keeps the position inside the data when the last line had no line end and fNext is one
  // past it.
  SetPosition(static_cast<std::int64_t>(std::min(fNext, size)));
  return line;
}

// ---- TTempFileStream -----------------------------------------------------------------------------------

TTempFileStream::TTempFileStream() : TFileStream(MakeFile(), fmOpenReadWrite), fTempName(FileName()) {}

// Removes the file by the name kept at construction. The base stream's handle is closed afterwards
// by the base destructor.
TTempFileStream::~TTempFileStream() {
  ::unlink(fTempName.c_str());
}

// Runs as the argument to TFileStream's constructor, so a failure throws before any stream exists.
std::string TTempFileStream::MakeFile() {
  std::string error;
  std::string name = plat::CreateTempFile("ms", &error);
  if (name.empty()) {
    throw EFCreateError("Cannot create a temporary file. " + error);
  }
  return name;
}
