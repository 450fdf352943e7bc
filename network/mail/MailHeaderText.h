// Texts of a message's header as it goes on the wire: values kept on one line, display names quoted or
// encoded, non-ASCII texts as encoded words and parameters, and the character set a text is labelled
// with. ASCII texts that need none of this are written exactly as they are, so that plain mail stays as
// it always was.
#pragma once

#include <string>
#include <string_view>

// The text on one line: every run of line breaks and other control bytes (tab excepted) becomes one blank,
// so that no value can start a header line of its own (and a log line shows no raw control bytes).
std::string OneLineText(const std::string& text);
// Whether every byte is below 128.
bool IsAsciiText(std::string_view text);
// Whether the bytes are well-formed UTF-8.
bool IsUtf8Text(std::string_view text);
// The character set of non-ASCII text: "utf-8" for well-formed UTF-8, else "windows-1252" (the system
// shows such bytes as Windows-1252 characters).
std::string TextCharset(std::string_view text);
// Encoded words (base64) of the text, each at most 75 characters, separated by a folding line break
// (CR LF and a blank); a UTF-8 character is never split between two words.
std::string EncodedWords(const std::string& text);
// A header value as written: on one line, and as encoded words when it is not ASCII.
std::string HeaderValueText(const std::string& value);
// A display name as written before "<address>": on one line; encoded words when it is not ASCII; inside
// double quotes (with '"' and '\' escaped) when it holds a character that has a meaning in an address
// ("()<>[]:;@\,." and '"'), unless it already is one quoted string; otherwise as it is.
std::string DisplayNameText(const std::string& name);
// A parameter of a header value, such as a file name: `name="value"` with '"' and '\' escaped for ASCII
// values; `name*=utf-8''value` with the value's bytes percent-encoded otherwise.
std::string ParameterText(const std::string& name, const std::string& value);
