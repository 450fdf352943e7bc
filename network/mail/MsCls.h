// Streams of the mail components: TLineStream, the line reader of the message decoder, and
// TTempFileStream, the temporary file that holds an encoded message while it is sent.
#pragma once

#include <string>

#include "framework/rtl/Classes.h"

// The marker ReadLine returns after the last line: four bytes 255.
inline constexpr const char* kEndOfLines = "\xFF\xFF\xFF\xFF";

// A text in memory read line by line. Lines end at CR LF, a lone CR or a lone LF; a last line without a
// line end is a line too. Lines may have any length.
class TLineStream : public TMemoryStream {
 public:
  TLineStream() = default;
  // Replaces the text with all of the stream (from its beginning) and resets.
  void LoadText(TStream& source);
  // The next line without its line end, or kEndOfLines (with Eof() set) after the last one.
  std::string ReadLine();
  bool Eof() const { return fEof; }
  // Back to the first line.
  void Reset();

 private:
  std::size_t fNext = 0;  // where the next line begins
  bool fEof = false;
};

// A new file in the temporary folder (mode 0600, prefix "ms"), open for writing and reading; the file is
// removed when the stream is destroyed. EFCreateError when no file can be made.
class TTempFileStream : public TFileStream {
 public:
  TTempFileStream();
  ~TTempFileStream() override;
  TTempFileStream(const TTempFileStream&) = delete;
  TTempFileStream& operator=(const TTempFileStream&) = delete;

  const std::string& TempFileName() const { return fTempName; }

 private:
  static std::string MakeFile();
  std::string fTempName;
};
