// Scripts saved as UTF-16. Both programs work on a script as bytes: UTF-8 text, with the protected fields
// (ProtectedFields.h) as bytes of their own. Windows editors save "Unicode" text as UTF-16 with a
// byte-order mark, little- or big-endian; such a file is read as the UTF-8 text it holds and can be
// written back the same way.
//
// Reading keeps the mark as the character U+FEFF at the start of the text (the bytes EF BB BF), so that a
// UTF-16 script reads on exactly as a UTF-8 script with its mark: the runner drops it, the editor keeps it.
// The protected field of a password line (between its first two characters U+00FF, all of them up to
// U+00FF) becomes the bytes those characters stand for, as it is in a UTF-8 script; every other character
// becomes its UTF-8 bytes, line ends as they stand. Writing does the reverse: the mark first (the text's
// U+FEFF, or one added), the field of a password line (between its first two bytes 0xFF) a character per
// byte, and the rest read as UTF-8, any byte that is no part of UTF-8 as the Windows-1252 character the
// editor shows for it. A text that was read from UTF-16 is written back to the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "framework/rtl/Exception.h"

enum class ScriptEncoding {
  Bytes,              // the file's bytes are the script (UTF-8, with or without its mark, or Latin-1)
  Utf16LittleEndian,  // starts with FF FE
  Utf16BigEndian,     // starts with FE FF
};

// Raised for a UTF-16 file that holds no whole text: an odd number of bytes, or a surrogate without its
// other half. The message says which and where.
OSTWICK_EXCEPTION_CLASS(EScriptEncodingError, Exception);

// The encoding a file's bytes announce by their byte-order mark.
ScriptEncoding ScriptEncodingOf(std::string_view bytes);

// The text of a UTF-16 file (its bytes with their mark) as described above. Raises EScriptEncodingError.
std::string DecodeUtf16Script(std::string_view bytes, ScriptEncoding encoding);

// The UTF-16 file for a text as described above (the bytes themselves for ScriptEncoding::Bytes).
std::string EncodeUtf16Script(std::string_view text, ScriptEncoding encoding);
