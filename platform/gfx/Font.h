// Fonts: a logical font description (LOGFONT) resolved through fontconfig to a face file and rendered
// by FreeType as monochrome glyphs (no anti-aliasing, so text pixels carry exactly the text colour).
// Fonts are shared, immutable objects; glyph images are kept in one cache keyed by face, size, style
// and glyph. All of this runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/gfx/GdiTypes.h"

struct LOGFONT {
  // Negative: character height in pixels; positive: cell height (character height plus internal
  // leading); 0: the default size.
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  // Angles in tenths of a degree, counter-clockwise; the whole run turns by lfEscapement.
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = DEFAULT_CHARSET;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  std::string lfFaceName;
};

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = DEFAULT_CHARSET;
};

namespace plat {

// Text is UTF-8; a byte that does not start a valid UTF-8 sequence is read as a Windows-1252 character
// (DecodeChar, platform/core/Utf8.h).
std::u32string DecodeText(std::string_view text);

// The font height for a point size at 96 pixels per inch (negative: a character height).
int PointsToHeight(int points);

// A monochrome glyph image: one byte per pixel (0 or 1), placed relative to the pen position on the
// baseline (left: pixels to the right, top: pixels above the baseline).
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<std::uint8_t> bits;
};

class FaceHandle;

class Font {
 public:
  // Use CreateFontIndirect. The face is looked up on the first use of anything but LogFont, so that a
  // program that never measures or draws text (a run without a display) never starts the font machinery.
  explicit Font(const LOGFONT& logFont);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const LOGFONT& LogFont() const { return fLogFont; }
  const TEXTMETRIC& Metrics() const { return Ready().fMetrics; }
  // False for the old bitmap face names ("MS Sans Serif", "MS Serif", "System", "Small Fonts", "Courier",
  // "Terminal", "Fixedsys") and for families that fontconfig has only as bitmap fonts (their text is drawn
  // in the nearest scalable face), true for every other name.
  bool IsTrueType() const;
  // The face file the name resolved to (empty when none was found: text then draws nothing).
  const std::string& FaceFile() const { return Ready().fFaceFile; }
  int FaceIndex() const { return Ready().fFaceIndex; }
  // Bold or italic asked of a face that has neither: the renderer makes them up.
  bool SyntheticBold() const { return Ready().fSynthBold; }
  bool SyntheticItalic() const { return Ready().fSynthItalic; }
  int PixelSize() const { return Ready().fPixelSize; }

  // The glyph of a character (the face's missing-glyph image when it has none).
  const GlyphImage& Glyph(char32_t ch) const;
  int Advance(char32_t ch) const { return Glyph(ch).advance; }

  // Underline and strike-out lines: offset of the first row below the top of the cell, and thickness.
  int UnderlineTop() const { return Ready().fUnderlineTop; }
  int UnderlineThickness() const { return Ready().fUnderlineThickness; }
  int StrikeOutTop() const { return Ready().fStrikeTop; }
  int StrikeOutThickness() const { return Ready().fStrikeThickness; }

 private:
  // Resolves the face and computes the metrics once.
  const Font& Ready() const;
  void Resolve();
  void ComputeMetrics();
  const GlyphImage& GlyphOfResolved(char32_t ch) const;
  bool IsTrueTypeResolved() const;

  LOGFONT fLogFont;
  mutable std::once_flag fResolved;
  TEXTMETRIC fMetrics;
  std::string fFaceFile;
  int fFaceIndex = 0;
  std::shared_ptr<FaceHandle> fFace;
  int fPixelSize = 0;
  bool fSynthBold = false;
  bool fBitmapFace = false;
  bool fSynthItalic = false;
  int fUnderlineTop = 0;
  int fUnderlineThickness = 1;
  int fStrikeTop = 0;
  int fStrikeThickness = 1;
};

using HFONT = std::shared_ptr<const Font>;

HFONT CreateFontIndirect(const LOGFONT& logFont);
// The framework's default font: "MS Sans Serif", height -11.
HFONT GetDefaultFont();

// Makes the fonts of a folder available to the look-ups that follow (tests install fonts of their own);
// false when fontconfig refuses the folder.
bool AddFontFolder(const std::string& folder);

// Points fontconfig at an extra configuration file (the alias file) before the first font is made. By
// default the file "fonts.conf" in the program's folder is used when present.
void SetFontAliasFile(const std::string& path);

}  // namespace plat
