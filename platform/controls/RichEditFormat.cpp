// Character formats, their table and their fonts.
#include "platform/controls/RichEditFormat.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/Colors.h"

namespace plat::rich {
namespace {

constexpr DWORD kEffectBits = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
// TwipsToPixels rounds to the nearest pixel, (2t + 15) / 30. For example, 165 gives 345 / 30 = 11,
// 172 gives 11, and 173 gives 361 / 30 = 12.
constexpr int kTwipsPerPixel = 15;  // 1440 twips an inch, 96 pixels an inch

int TwipsToPixels(LONG twips) {
  return static_cast<int>((2 * twips + kTwipsPerPixel) / (2 * kTwipsPerPixel));
}

}  // namespace

CharFormat ApplyCharFormat(CharFormat format, const CHARFORMATA& cf) {
  // Only the effects named in the mask are replaced; the others keep their value.
  const DWORD effects = cf.dwMask & kEffectBits;
  format.effects = (format.effects & ~effects) | (cf.dwEffects & effects);
  if (cf.dwMask & CFM_COLOR) {
    format.autoColor = (cf.dwEffects & CFE_AUTOCOLOR) != 0;
    // The top byte of the colour is dropped, and an automatic colour stores 0.
    format.color = format.autoColor ? 0 : cf.crTextColor & 0xFFFFFF;
  }
  // A size of zero or less leaves the size as it was.
  if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) {
    format.twips = cf.yHeight;
  }
  if (cf.dwMask & CFM_FACE) {
    // The face name is read at most LF_FACESIZE bytes, so a name with no terminator still ends in
    // the buffer. An empty name keeps the face.
    std::string face(cf.szFaceName, strnlen(cf.szFaceName, LF_FACESIZE));
    if (!face.empty()) {
      format.face = std::move(face);
    }
  }
  return format;
}

void FillCharFormat(const CharFormat& format, CHARFORMATA& cf) {
  cf.dwMask = CFM_ALL;
  cf.dwEffects = format.effects | (format.autoColor ? CFE_AUTOCOLOR : 0);
  cf.yHeight = format.twips;
  cf.yOffset = 0;
  // An automatic colour is reported as the current system window-text colour.
  cf.crTextColor = format.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : format.color;
  cf.bCharSet = format.charset;
  cf.bPitchAndFamily = 0;
  std::memset(cf.szFaceName, 0, sizeof(cf.szFaceName));
  // At most LF_FACESIZE - 1 bytes are copied after zeroing, so the name always ends with a zero.
  format.face.copy(cf.szFaceName, LF_FACESIZE - 1);
}

DWORD AgreeingAttributes(const CharFormat& a, const CharFormat& b) {
  // Each CFE_ effect bit has the value of its CFM_ mask bit, so the effect bits that differ clear
  // their mask bits directly.
  DWORD mask = CFM_ALL & ~(a.effects ^ b.effects);
  if (a.autoColor != b.autoColor || a.color != b.color) {
    mask &= ~CFM_COLOR;
  }
  if (a.twips != b.twips) {
    mask &= ~CFM_SIZE;
  }
  if (a.face != b.face) {
    mask &= ~CFM_FACE;
  }
  return mask;
}

CharFormat FormatOfFont(const LOGFONT& font, CharFormat base) {
  if (!font.lfFaceName.empty()) {
    base.face = font.lfFaceName;
  }
  if (font.lfHeight != 0) {
    // The sign of lfHeight is dropped and each pixel counts 15 twips; for example, -11 gives 165.
    base.twips = (font.lfHeight < 0 ? -font.lfHeight : font.lfHeight) * kTwipsPerPixel;
  }
  // The effects are set from the font alone, so effects of base that the font lacks are cleared.
  base.effects = (font.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (font.lfItalic ? CFE_ITALIC : 0) |
                 (font.lfUnderline ? CFE_UNDERLINE : 0) | (font.lfStrikeOut ? CFE_STRIKEOUT : 0);
  base.charset = font.lfCharSet;
  return base;
}

LOGFONT FontOfFormat(const CharFormat& format) {
  LOGFONT lf;
  lf.lfHeight = -TwipsToPixels(format.twips);
  lf.lfWeight = (format.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (format.effects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (format.effects & CFE_UNDERLINE) ? 1 : 0;
  lf.lfStrikeOut = (format.effects & CFE_STRIKEOUT) ? 1 : 0;
  lf.lfCharSet = format.charset;
  lf.lfFaceName = format.face;
  return lf;
}

// ---- The table ------------------------------------------------------------------------------------------

FormatTable::FormatTable() : fFormats(1) {}

FormatId FormatTable::Intern(const CharFormat& format) {
  auto it = fIds.find(format);
  if (it != fIds.end()) {
    return it->second;
  }
  // The table starts with the default at index 0, and no interned format is ever filed under 0, so
  // new ids start at 1. A format equal to the default is given an id of its own.
  const auto id = static_cast<FormatId>(fFormats.size());
  fFormats.push_back(format);
  fIds.emplace(format, id);
  return id;
}

FormatId FormatTable::Apply(FormatId id, const CHARFORMATA& cf) {
  // The kept answers are compared by value, which a face name would make costly, so a change
  // naming a face is never looked up or kept.
  const bool keep = (cf.dwMask & CFM_FACE) == 0;
  FormatChange change;
  if (keep) {
    const DWORD mask = cf.dwMask & (kEffectBits | CFM_COLOR | CFM_SIZE);
    const bool color = (mask & CFM_COLOR) != 0;
    // Only what ApplyCharFormat reads goes into the key. CFE_AUTOCOLOR counts only when the colour
    // is named, and the colour and size are zero when not named.
    change = FormatChange{id, mask, cf.dwEffects & ((mask & kEffectBits) | (color ? CFE_AUTOCOLOR : 0)),
                          color ? cf.crTextColor : 0, (mask & CFM_SIZE) ? cf.yHeight : 0};
    const std::size_t kept = std::min(fChangeCount, kKeptChanges);
    for (std::size_t i = 0; i < kept; ++i) {
      if (fChanges[i].first == change) {
        return fChanges[i].second;
      }
    }
  }
  const CharFormat format = ApplyCharFormat(Get(id), cf);
  const FormatId to = format == Get(id) ? id : Intern(format);
  if (keep) {
    // The answers form a ring of eight slots, so the ninth answer overwrites the first.
    fChanges[fChangeCount++ % kKeptChanges] = {change, to};
  }
  return to;
}

void FormatTable::SetDefault(const CharFormat& format) {
  fFormats[kDefaultFormat] = format;
  fChangeCount = 0;  // what the default format became was worked out from what it was
}

// ---- Fonts ----------------------------------------------------------------------------------------------

FontEntry::FontEntry(const LOGFONT& logFont) : fFont(CreateFontIndirect(logFont)) {
  fAscent = fFont->Metrics().tmAscent;
  fDescent = fFont->Metrics().tmDescent;
  // -1 marks a width not yet asked of the font.
  fLatin.fill(-1);
}

int FontEntry::AdvanceOf(char32_t ch) const {
  // Widths below 256 are kept in the array and others in the map. Both are mutable, so the const
  // Advance can fill them.
  if (ch < fLatin.size()) {
    int& width = fLatin[ch];
    if (width < 0) {
      width = fFont->Advance(ch);
    }
    return width;
  }
  auto it = fOthers.find(ch);
  if (it == fOthers.end()) {
    it = fOthers.emplace(ch, fFont->Advance(ch)).first;
  }
  return it->second;
}

const FontEntry& FontCache::ForFormat(const FormatTable& formats, FormatId id) {
  // fById answers a format already seen without building a key.
  if (id < fById.size() && fById[id] != nullptr) {
    return *fById[id];
  }
  const LOGFONT lf = FontOfFormat(formats.Get(id));
  // The key holds only the font's attributes, so formats that differ only in colour share one
  // entry.
  const std::string key = lf.lfFaceName + '\n' + std::to_string(lf.lfHeight) + ' ' +
                          std::to_string(lf.lfWeight) + ' ' + std::to_string(lf.lfItalic) +
                          std::to_string(lf.lfUnderline) + std::to_string(lf.lfStrikeOut) + ' ' +
                          std::to_string(lf.lfCharSet);
  // The unique_ptr keeps each entry at one address, so the raw pointers in fById remain valid as
  // the map grows.
  auto& entry = fByFont[key];
  if (!entry) {
    entry = std::make_unique<FontEntry>(lf);
  }
  if (id >= fById.size()) {
    fById.resize(id + 1, nullptr);
  }
  fById[id] = entry.get();
  return *entry;
}

void FontCache::DefaultChanged() {
  if (!fById.empty()) {
    // Only the default's slot is dropped; other formats keep their fonts.
    fById[kDefaultFormat] = nullptr;
  }
}

}  // namespace plat::rich
