// Character formats of the rich edit: the format table (format 0 is the default format, the others are
// kept once per distinct value), the conversions to and from CHARFORMATA, and the fonts the formats draw
// with, with their character widths kept for measuring.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/RichEdit.h"
#include "platform/controls/RichEditText.h"
#include "platform/gfx/Font.h"

namespace plat::rich {

struct CharFormat {
  std::string face = "MS Sans Serif";
  LONG twips = 165;  // character height in twentieths of a point (11 pixels)
  COLORREF color = 0;
  bool autoColor = true;  // the window-text colour
  DWORD effects = 0;      // CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT
  BYTE charset = DEFAULT_CHARSET;
  friend bool operator==(const CharFormat&, const CharFormat&) = default;
  friend auto operator<=>(const CharFormat&, const CharFormat&) = default;
};

// The format with the members that cf's mask names taken from cf.
CharFormat ApplyCharFormat(CharFormat format, const CHARFORMATA& cf);
// cf filled from format, every attribute counted (dwMask CFM_ALL).
void FillCharFormat(const CharFormat& format, CHARFORMATA& cf);
// The CFM_ bits of the attributes in which a and b agree.
DWORD AgreeingAttributes(const CharFormat& a, const CharFormat& b);
// The format of a font (face, size, weight, italic, underline, strike-out, character set).
CharFormat FormatOfFont(const LOGFONT& font, CharFormat base);
LOGFONT FontOfFormat(const CharFormat& format);

// A change of a format by the attributes of a CHARFORMATA that ApplyCharFormat reads (those its mask does
// not name are zero): what FormatTable::Apply keeps its recent answers by.
struct FormatChange {
  FormatId from = 0;
  DWORD mask = 0;
  DWORD effects = 0;
  COLORREF color = 0;
  LONG twips = 0;
  friend bool operator==(const FormatChange&, const FormatChange&) = default;
};

class FormatTable {
 public:
  FormatTable();
  const CharFormat& Get(FormatId id) const { return fFormats[id]; }
  // The id of a format other than the default (equal formats share one id; never 0).
  FormatId Intern(const CharFormat& format);
  // The format id takes on with cf's attributes applied: id itself when they change nothing, else the
  // interned result. A few recent answers are kept (the editor's colouring asks the same few again and
  // again); a change naming a face is worked out each time.
  FormatId Apply(FormatId id, const CHARFORMATA& cf);
  void SetDefault(const CharFormat& format);

 private:
  static constexpr std::size_t kKeptChanges = 8;

  std::vector<CharFormat> fFormats;
  std::map<CharFormat, FormatId> fIds;
  std::array<std::pair<FormatChange, FormatId>, kKeptChanges> fChanges{};
  std::size_t fChangeCount = 0;  // answers kept (up to kKeptChanges; the oldest goes first after that)
};

// A font with its metrics and the advance widths looked up so far.
class FontEntry {
 public:
  explicit FontEntry(const LOGFONT& logFont);
  const HFONT& Font() const { return fFont; }
  int Ascent() const { return fAscent; }
  int Descent() const { return fDescent; }
  int AverageWidth() const { return fFont->Metrics().tmAveCharWidth; }
  int Advance(char32_t ch) const {
    if (ch < fLatin.size() && fLatin[ch] >= 0) {
      return fLatin[ch];
    }
    return AdvanceOf(ch);
  }

 private:
  int AdvanceOf(char32_t ch) const;

  HFONT fFont;
  int fAscent = 0;
  int fDescent = 0;
  mutable std::array<int, 256> fLatin;
  mutable std::unordered_map<char32_t, int> fOthers;
};

// The font entries of the formats: one per distinct font, found by format id.
class FontCache {
 public:
  const FontEntry& ForFormat(const FormatTable& formats, FormatId id);
  // The default format changed: its entry is looked up again.
  void DefaultChanged();

 private:
  std::map<std::string, std::unique_ptr<FontEntry>> fByFont;
  std::vector<const FontEntry*> fById;
};

}  // namespace plat::rich
