/*
 * Turns form-resource text into an Object tree and turns such a tree back into text. A Lexer walks
 * the text once, keeps a line counter, and hands tokens to a recursive-descent Parser that always
 * holds one lookahead token in fTok. Binary data is the one exception: after the parser sees "{",
 * it asks the lexer to read hex digits straight from the raw text. The parser checks nesting depth
 * and object count against the limits in the header, and every failure is an EParserError that
 * carries a line number. The printing functions walk the tree and write indented text in the same
 * syntax.
 */
#include "framework/classes/FormText.h"

#include <set>

#include "framework/classes/Object.h"
#include "framework/classes/ValueText.h"
#include "framework/rtl/SysUtils.h"
#include "platform/core/Ascii.h"

namespace formtext {

namespace {

enum class Tok { End, Ident, Integer, Float, String, Symbol };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // Ident, Float, String bytes
  // Set only for Integer tokens, whether written in decimal or as $hex.
  std::int64_t integer = 0;
  // Set only for Symbol tokens.
  char symbol = 0;
  // The line where the token starts, taken after blanks are skipped, so it is the line used in
  // error messages.
  int line = 1;
};

bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
using plat::HexDigitValue;
using plat::IsAsciiDigit;

[[noreturn]] void Fail(const std::string& what, int line) {
  throw EParserError(what + " on line " + std::to_string(line));
}

class Lexer {
 public:
  explicit Lexer(std::string_view text) : fText(text) {}

  int Line() const { return fLine; }

  // Skips blanks, then chooses the token kind from the first character; at the end of the text it
  // returns an End token that keeps the current line.
  Token Next() {
    SkipBlanks();
    Token t;
    t.line = fLine;
    if (fPos >= fText.size()) {
      return t;
    }
    const char c = fText[fPos];
    if (IsIdentStart(c)) {
      return ReadIdent(t);
    }
    // A sign starts a number only when a digit or '$' follows it, so "-11" is one Integer token,
    // while the '+' in "'a' + 'b'" stays a Symbol for joining strings.
    if (IsAsciiDigit(c) || c == '$' ||
        ((c == '-' || c == '+') && fPos + 1 < fText.size() &&
         (IsAsciiDigit(fText[fPos + 1]) || fText[fPos + 1] == '$'))) {
      return ReadNumber(t);
    }
    if (c == '\'' || c == '#') {
      return ReadString(t);
    }
    // A dot is not a symbol because dots are consumed inside identifiers and numbers.
    static constexpr std::string_view kSymbols = "=:[](){}<>,+";
    if (kSymbols.find(c) != std::string_view::npos) {
      ++fPos;
      t.kind = Tok::Symbol;
      t.symbol = c;
      return t;
    }
    Fail("Invalid character", fLine);
  }

  // The bytes of "{ hex }" after the "{".
  std::string ReadBinary() {
    // Called only after the parser has consumed the "{" symbol. Blanks and line breaks between
    // digits are skipped, so a byte's two digits may even sit on different lines. Digits pair up
    // high nibble first, so "0A0B" gives the bytes 10 and 11.
    std::string bytes;
    int high = -1;
    while (true) {
      SkipBlanks();
      if (fPos >= fText.size()) {
        Fail("Unterminated binary data", fLine);
      }
      const char c = fText[fPos++];
      if (c == '}') {
        break;
      }
      const int v = HexDigitValue(c);
      if (v < 0) {
        Fail("Invalid binary data", fLine);
      }
      if (high < 0) {
        high = v;
      } else {
        bytes.push_back(static_cast<char>(high * 16 + v));
        high = -1;
      }
    }
    // A digit left over when "}" is reached means the count was odd.
    if (high >= 0) {
      Fail("Odd number of hexadecimal digits", fLine);
    }
    return bytes;
  }

 private:
  // A CR counts as a line break only when no LF follows it, so CRLF, LF and a lone CR each add
  // exactly one to fLine.
  void SkipBlanks() {
    while (fPos < fText.size()) {
      const char c = fText[fPos];
      if (c == '\n') {
        ++fLine;
      } else if (c == '\r') {
        if (fPos + 1 >= fText.size() || fText[fPos + 1] != '\n') {
          ++fLine;
        }
      } else if (c != ' ' && c != '\t') {
        return;
      }
      ++fPos;
    }
  }

  // Reads a dotted name such as Font.Style as one token. A dot continues the name only when an
  // identifier start follows it, so "a.1" ends before the dot. Each part may hold at most
  // kMaxNameLength characters and the whole name four times that.
  Token& ReadIdent(Token& t) {
    const std::size_t start = fPos;
    while (true) {
      const std::size_t partStart = fPos;
      while (fPos < fText.size() && IsIdentChar(fText[fPos])) {
        ++fPos;
      }
      if (fPos - partStart > kMaxNameLength) {
        Fail("Name too long", fLine);
      }
      if (fPos + 1 < fText.size() && fText[fPos] == '.' && IsIdentStart(fText[fPos + 1])) {
        ++fPos;
        continue;
      }
      break;
    }
    if (fPos - start > 4 * kMaxNameLength) {
      Fail("Name too long", fLine);
    }
    t.kind = Tok::Ident;
    t.text = std::string(fText.substr(start, fPos - start));
    return t;
  }

  // Reads an optional sign, then either '$' with hex digits or decimal digits with an optional
  // fraction and exponent. The token is a Float only if a fraction or exponent was read: "1.5" and
  // "1e3" are floats, while "12" and "$FF" are integers. An 'e' without digits after it is not
  // taken as an exponent, so "1e" stops at the 'e' and is then rejected by the check that follows.
  Token& ReadNumber(Token& t) {
    const std::size_t start = fPos;
    if (fText[fPos] == '-' || fText[fPos] == '+') {
      ++fPos;
    }
    bool isFloat = false;
    if (fPos < fText.size() && fText[fPos] == '$') {
      ++fPos;
      while (fPos < fText.size() && HexDigitValue(fText[fPos]) >= 0) {
        ++fPos;
      }
    } else {
      while (fPos < fText.size() && IsAsciiDigit(fText[fPos])) {
        ++fPos;
      }
      if (fPos + 1 < fText.size() && fText[fPos] == '.' && IsAsciiDigit(fText[fPos + 1])) {
        isFloat = true;
        ++fPos;
        while (fPos < fText.size() && IsAsciiDigit(fText[fPos])) {
          ++fPos;
        }
      }
      if (fPos < fText.size() && (fText[fPos] == 'e' || fText[fPos] == 'E')) {
        std::size_t p = fPos + 1;
        if (p < fText.size() && (fText[p] == '-' || fText[p] == '+')) {
          ++p;
        }
        if (p < fText.size() && IsAsciiDigit(fText[p])) {
          isFloat = true;
          fPos = p;
          while (fPos < fText.size() && IsAsciiDigit(fText[fPos])) {
            ++fPos;
          }
        }
      }
    }
    // A number glued to letters, as in "12px", is refused instead of being split into two tokens.
    if (fPos < fText.size() && IsIdentChar(fText[fPos])) {
      Fail("Invalid number", fLine);
    }
    const std::string_view number = fText.substr(start, fPos - start);
    if (number.size() > 200) {
      Fail("Number too long", fLine);
    }
    if (isFloat) {
      // The float is only checked for validity here; its value is discarded and the text is kept
      // exactly as written.
      long double ignored = 0;
      if (!valuetext::ParseFloat(number, ignored)) {
        Fail("Invalid number", fLine);
      }
      t.kind = Tok::Float;
      t.text = std::string(number);
    } else {
      // The text is refused whenever valuetext::ParseInteger reports failure.
      if (!valuetext::ParseInteger(number, t.integer)) {
        Fail("Invalid number", fLine);
      }
      t.kind = Tok::Integer;
    }
    return t;
  }

  // Quoted parts and #nn characters written next to each other form one string.
  Token& ReadString(Token& t) {
    // Parts must touch: "'a'#13#10'b'" is one token with the bytes a, 13, 10, b. A blank ends the
    // token, so parts separated by blanks need '+' (see ParseStringParts).
    t.kind = Tok::String;
    while (fPos < fText.size()) {
      const char c = fText[fPos];
      if (c == '\'') {
        ReadQuoted(t.text);
      } else if (c == '#') {
        ReadCharCode(t.text);
      } else {
        break;
      }
    }
    return t;
  }

  // Starts on the opening quote. A doubled quote stands for one quote, so "'it''s'" reads as it's.
  // A line break before the closing quote fails, so a quoted part never spans lines.
  void ReadQuoted(std::string& out) {
    ++fPos;
    while (true) {
      if (fPos >= fText.size() || fText[fPos] == '\n' || fText[fPos] == '\r') {
        Fail("Unterminated string", fLine);
      }
      const char c = fText[fPos++];
      if (c == '\'') {
        if (fPos < fText.size() && fText[fPos] == '\'') {
          out.push_back('\'');
          ++fPos;
          continue;
        }
        return;
      }
      out.push_back(c);
    }
  }

  // Reads '#' followed by decimal digits or by '$' and hex digits; "#13" and "#$0D" both give the
  // byte 13.
  void ReadCharCode(std::string& out) {
    ++fPos;
    const bool hex = fPos < fText.size() && fText[fPos] == '$';
    if (hex) {
      ++fPos;
    }
    int code = 0;
    std::size_t digits = 0;
    while (fPos < fText.size()) {
      const int d = hex ? HexDigitValue(fText[fPos]) : (IsAsciiDigit(fText[fPos]) ? fText[fPos] - '0' : -1);
      if (d < 0) {
        break;
      }
      code = code * (hex ? 16 : 10) + d;
      ++digits;
      ++fPos;
      if (code > 255) {
        break;  // refused below; stops before the number could overflow
      }
    }
    // digits == 0 catches a bare "#" or "#$".
    if (digits == 0 || code > 255) {
      Fail("Invalid character code", fLine);
    }
    out.push_back(static_cast<char>(code));
  }

  // A view into the caller's text, which must stay alive while the lexer is used; Parse keeps it
  // alive for the whole parse.
  std::string_view fText;
  std::size_t fPos = 0;
  int fLine = 1;
};

class Parser {
 public:
  // Reads the first token right away. Each Parse method starts with its first token in fTok and
  // leaves the token that follows its construct there.
  explicit Parser(std::string_view text) : fLexer(text) { Advance(); }

  // Exactly one top-level object is allowed; any token after its "end" is an error.
  Object ParseResource() {
    Object top = ParseObject();
    if (fTok.kind != Tok::End) {
      Fail("End of text expected", fTok.line);
    }
    return top;
  }

 private:
  void Advance() { fTok = fLexer.Next(); }

  bool IsWord(const char* word) const { return fTok.kind == Tok::Ident && SameText(fTok.text, word); }
  bool IsSymbol(char c) const { return fTok.kind == Tok::Symbol && fTok.symbol == c; }

  void Expect(char c) {
    if (!IsSymbol(c)) {
      Fail(std::string("'") + c + "' expected", fTok.line);
    }
    Advance();
  }

  // Class names and set elements must not contain dots, even though the lexer returns dotted names
  // as single Ident tokens.
  std::string ExpectPlainIdent(const char* what) {
    if (fTok.kind != Tok::Ident || fTok.text.find('.') != std::string::npos) {
      Fail(std::string(what) + " expected", fTok.line);
    }
    std::string s = fTok.text;
    Advance();
    return s;
  }

  void CheckNotAtEnd() const {
    if (fTok.kind == Tok::End) {
      Fail("Unexpected end of text", fTok.line);
    }
  }

  // fDepth counts the open objects, lists and collections, and each caller decrements it on a
  // normal exit. A failure throws and abandons the parser, so no decrement is needed on that path.
  void Enter(int line) {
    if (++fDepth > kMaxDepth) {
      Fail("Nesting too deep", line);
    }
  }

  // "end" closes an object or an item ("end" and "object" are no property names).
  bool AtEnd() const { return IsWord("end"); }

  // Parses "object [Name:] Class", then properties and child objects in any order until "end".
  // fObjects counts every object in the resource, not just those at one level.
  Object ParseObject() {
    if (!IsWord("object")) {
      Fail("'object' expected", fTok.line);
    }
    Object obj;
    obj.line = fTok.line;
    Enter(obj.line);
    if (++fObjects > kMaxObjects) {
      Fail("Too many objects", obj.line);
    }
    Advance();
    // The first identifier is the class unless ':' follows, in which case it was the name: "object
    // Panel1: TPanel" gives name Panel1 and class TPanel.
    std::string first = ExpectPlainIdent("Class name");
    if (IsSymbol(':')) {
      Advance();
      obj.name = std::move(first);
      obj.className = ExpectPlainIdent("Class name");
    } else {
      obj.className = std::move(first);
    }
    // Duplicate checking is per object, so a child object or a collection item keeps its own set
    // of names.
    std::set<std::string> seen;
    // The loop stops only at "end"; the end of the text inside an object is reported by
    // ParseProperty's CheckNotAtEnd.
    while (!AtEnd()) {
      if (IsWord("object")) {
        obj.children.push_back(ParseObject());
      } else {
        obj.properties.push_back(ParseProperty(seen));
      }
    }
    Advance();
    --fDepth;
    return obj;
  }

  Property ParseProperty(std::set<std::string>& seen) {
    CheckNotAtEnd();
    if (fTok.kind != Tok::Ident) {
      Fail("Property name expected", fTok.line);
    }
    Property p;
    p.name = fTok.text;
    p.line = fTok.line;
    // Names are keyed by UpperCase, so two spellings that map to the same upper-case form count as
    // a duplicate.
    if (!seen.insert(UpperCase(p.name)).second) {
      Fail("Property " + p.name + " given twice", p.line);
    }
    Advance();
    Expect('=');
    p.value = ParseValue();
    return p;
  }

  // Chooses by the token kind. Scalar values take one token (strings may take several joined
  // parts); Symbol tokens go to ParseCompound.
  Value ParseValue() {
    Value v;
    v.line = fTok.line;
    switch (fTok.kind) {
      case Tok::Integer:
        v.kind = ValueKind::Integer;
        v.integer = fTok.integer;
        Advance();
        return v;
      case Tok::Float:
        v.kind = ValueKind::Float;
        v.text = fTok.text;
        Advance();
        return v;
      case Tok::String:
        v.kind = ValueKind::String;
        ParseStringParts(v.text);
        return v;
      case Tok::Ident:
        v.kind = ValueKind::Ident;
        v.text = fTok.text;
        Advance();
        return v;
      case Tok::Symbol:
        return ParseCompound(v);
      // Raises "Unexpected end of text" instead of the generic "Value expected".
      case Tok::End:
        CheckNotAtEnd();
        break;
    }
    Fail("Value expected", v.line);
  }

  // Joins String tokens separated by '+', including across lines, because blanks and line breaks
  // are skipped: "'ab' +" followed by "'cd'" on the next line gives "abcd". Only a String may
  // follow '+'.
  void ParseStringParts(std::string& out) {
    out = fTok.text;
    Advance();
    while (IsSymbol('+')) {
      Advance();
      if (fTok.kind != Tok::String) {
        Fail("String expected", fTok.line);
      }
      out += fTok.text;
      Advance();
    }
  }

  // '[' starts a set, '(' a list, '<' a collection and '{' binary data; any other symbol, such as
  // ')' or '=', is not a value.
  Value& ParseCompound(Value& v) {
    switch (fTok.symbol) {
      case '[':
        return ParseSet(v);
      case '(':
        return ParseList(v);
      case '<':
        return ParseCollection(v);
      case '{':
        v.kind = ValueKind::Binary;
        // fTok is still the "{" here, and the lexer stands just after it. Advancing first would
        // make the lexer tokenize the hex digits, so ReadBinary must run before Advance, which
        // then reads the token after "}".
        v.text = fLexer.ReadBinary();
        Advance();
        return v;
      default:
        Fail("Value expected", v.line);
    }
  }

  // "[]" is an empty set. Otherwise the elements are plain identifiers separated by commas, and a
  // trailing comma fails. Sets cannot nest, so they do not call Enter.
  Value& ParseSet(Value& v) {
    v.kind = ValueKind::Set;
    Advance();
    if (!IsSymbol(']')) {
      while (true) {
        v.elements.push_back(ExpectPlainIdent("Set element"));
        if (IsSymbol(']')) {
          break;
        }
        Expect(',');
      }
    }
    Advance();
    return v;
  }

  // Values follow one another without separators until ')'. They may themselves be lists or
  // collections, so this counts toward the depth limit.
  Value& ParseList(Value& v) {
    v.kind = ValueKind::List;
    Enter(v.line);
    Advance();
    while (!IsSymbol(')')) {
      v.list.push_back(ParseValue());
    }
    Advance();
    --fDepth;
    return v;
  }

  // Each entry is "item", then properties until "end"; entries continue until '>'. Items hold only
  // properties, never objects.
  Value& ParseCollection(Value& v) {
    v.kind = ValueKind::Collection;
    Enter(v.line);
    Advance();
    while (!IsSymbol('>')) {
      CheckNotAtEnd();
      if (!IsWord("item")) {
        Fail("'item' expected", fTok.line);
      }
      Item item;
      item.line = fTok.line;
      Advance();
      std::set<std::string> seen;
      while (!AtEnd()) {
        item.properties.push_back(ParseProperty(seen));
      }
      Advance();
      v.items.push_back(std::move(item));
    }
    Advance();
    --fDepth;
    return v;
  }

  Lexer fLexer;
  Token fTok;
  int fDepth = 0;
  // The total number of objects in the whole resource, checked against kMaxObjects.
  std::size_t fObjects = 0;
};

// ---- Printing ----

void Indent(std::string& out, int level) {
  // Two spaces per level.
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// Writes quoted runs for printable bytes and #n codes for bytes below 0x20 and for 0x7F, opening
// and closing quotes so that the parts touch. For example, a CR LF between a and b prints as
// 'a'#13#10'b'. Quotes are doubled, bytes of 0x80 and above are written as they are inside quotes,
// and an empty string prints as ''.
void PrintString(std::string& out, const std::string& s) {
  if (s.empty()) {
    out += "''";
    return;
  }
  bool quoted = false;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      if (quoted) {
        out += '\'';
        quoted = false;
      }
      out += '#';
      out += std::to_string(c);
      continue;
    }
    if (!quoted) {
      out += '\'';
      quoted = true;
    }
    out += ch;
    if (ch == '\'') {
      out += '\'';
    }
  }
  if (quoted) {
    out += '\'';
  }
}

// Declared ahead because PrintValue and PrintProperties call each other for collection items.
void PrintProperties(std::string& out, const std::vector<Property>& props, int level);

// Integers print in decimal even when they were read as $hex; Float and Ident values print their
// stored text unchanged. Lists and collections put each entry on its own line one level deeper,
// with the closing bracket right after the last entry, as the parser accepts.
void PrintValue(std::string& out, const Value& v, int level) {
  switch (v.kind) {
    case ValueKind::Integer:
      out += std::to_string(v.integer);
      return;
    case ValueKind::Float:
    case ValueKind::Ident:
      out += v.text;
      return;
    case ValueKind::String:
      PrintString(out, v.text);
      return;
    case ValueKind::Set:
      out += '[';
      for (std::size_t i = 0; i < v.elements.size(); ++i) {
        out += (i == 0 ? "" : ", ") + v.elements[i];
      }
      out += ']';
      return;
    case ValueKind::List:
      out += '(';
      for (const Value& e : v.list) {
        out += '\n';
        Indent(out, level + 1);
        PrintValue(out, e, level + 1);
      }
      out += ')';
      return;
    case ValueKind::Collection:
      out += '<';
      for (const Item& item : v.items) {
        out += '\n';
        Indent(out, level + 1);
        out += "item\n";
        PrintProperties(out, item.properties, level + 2);
        Indent(out, level + 1);
        out += "end";
      }
      out += '>';
      return;
    case ValueKind::Binary: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '{';
      for (std::size_t i = 0; i < v.text.size(); ++i) {
        // Each line holds 32 bytes (64 hex digits), indented one level deeper; empty data prints
        // as "{}".
        if (i % 32 == 0) {
          out += '\n';
          Indent(out, level + 1);
        }
        const auto c = static_cast<unsigned char>(v.text[i]);
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      out += '}';
      return;
    }
  }
}

void PrintProperties(std::string& out, const std::vector<Property>& props, int level) {
  for (const Property& p : props) {
    Indent(out, level);
    out += p.name + " = ";
    PrintValue(out, p.value, level);
    out += '\n';
  }
}

void PrintObject(std::string& out, const Object& obj, int level) {
  Indent(out, level);
  out += "object ";
  // "Name: Class" is printed only when the name is non-empty, mirroring the two forms ParseObject
  // accepts.
  out += obj.name.empty() ? obj.className : obj.name + ": " + obj.className;
  out += '\n';
  PrintProperties(out, obj.properties, level + 1);
  for (const Object& child : obj.children) {
    PrintObject(out, child, level + 1);
  }
  Indent(out, level);
  out += "end\n";
}

}  // namespace

Object Parse(std::string_view text) {
  // The size is checked before any lexing starts.
  if (text.size() > kMaxInputSize) {
    throw EParserError("Form resource too large");
  }
  Parser parser(text);
  return parser.ParseResource();
}

std::string Print(const Object& object) {
  std::string out;
  PrintObject(out, object, 0);
  return out;
}

}  // namespace formtext
