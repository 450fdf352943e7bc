/*
 * Resolves logical fonts to font files through fontconfig, opens them with FreeType and renders
 * monochrome glyphs. A FontLibrary singleton owns the FreeType library and a lazily loaded
 * fontconfig configuration, and it caches bitmap-only verdicts per family, matches per name and
 * style, open faces per file and index, and rendered glyphs. A Font does nothing until Ready,
 * whose call_once runs Resolve (face and synthetic styles) and then ComputeMetrics (pixel size and
 * TEXTMETRIC). Glyphs are then served from the shared cache or drawn by Render. SetFontAliasFile
 * only counts before the first look-up, and AddFontFolder only affects fonts not yet resolved.
 */
#include "platform/gfx/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/Ascii.h"

namespace plat {

// --- Text decoding ---

std::u32string DecodeText(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t ch = 0;
    // DecodeChar returns the number of bytes it consumed, and the loop depends on that count being
    // positive to move forward.
    i += DecodeChar(text, i, ch);
    out.push_back(ch);
  }
  return out;
}

// Rounds half away from zero at kScreenDpi. For 8 points: 8 * 96 = 768, (768 + 36) / 72 = 11,
// giving -11; for 9 points: 900 / 72 gives 12, so -12.
int PointsToHeight(int points) {
  const std::int64_t product = static_cast<std::int64_t>(points) * kScreenDpi;
  const std::int64_t rounded = product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
  return -static_cast<int>(rounded);
}

// --- Face library ---

class FaceHandle {
 public:
  // On a failed open the handle holds null and the destructor skips FT_Done_Face. Copying is
  // deleted because two copies would both release the same face.
  FaceHandle(FT_Library library, const std::string& file, int index) {
    if (FT_New_Face(library, file.c_str(), index, &fFace) != 0) {
      fFace = nullptr;
    }
  }
  ~FaceHandle() {
    if (fFace != nullptr) {
      FT_Done_Face(fFace);
    }
  }
  FaceHandle(const FaceHandle&) = delete;
  FaceHandle& operator=(const FaceHandle&) = delete;
  FT_Face Face() const { return fFace; }

 private:
  FT_Face fFace = nullptr;
};

namespace {

constexpr int kDefaultPixelSize = 12;
// When this many glyphs are cached, GlyphOfResolved empties the whole glyph cache before adding
// the next one.
constexpr std::size_t kGlyphCacheLimit = 20000;

struct Match {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

// The bold and italic fields hold the synthetic flags, not the requested style. A face that is
// already bold shares entries with its regular requests.
struct GlyphKey {
  const void* face;
  int pixelSize;
  bool bold;
  bool italic;
  char32_t ch;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const {
    std::size_t h = std::hash<const void*>()(k.face);
    h = h * 31 + static_cast<std::size_t>(k.pixelSize);
    h = h * 31 + (k.bold ? 1u : 0u) + (k.italic ? 2u : 0u);
    return h * 31 + k.ch;
  }
};

// readlink does not null-terminate, so the returned length builds the string. The folder keeps its
// trailing slash; on failure the result is empty.
std::string ProgramFolder() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) {
    return std::string();
  }
  std::string path(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

class FontLibrary {
 public:
  static FontLibrary& Get() {
    static FontLibrary library;
    return library;
  }

  // Takes effect only if EnsureConfig has not run yet, because the configuration is loaded once.
  void SetAliasFile(const std::string& path) { fAliasFile = path; }

  // Adds the fonts of a folder; earlier look-ups are forgotten.
  bool AddFolder(const std::string& folder) {
    EnsureConfig();
    if (fConfig == nullptr ||
        FcConfigAppFontAddDir(fConfig, reinterpret_cast<const FcChar8*>(folder.c_str())) != FcTrue) {
      return false;
    }
    // Clears the cached matches and bitmap-only verdicts so later look-ups see the new fonts. Open
    // faces, cached glyphs and already-resolved Fonts keep what they have.
    fMatches.clear();
    fBitmapOnly.clear();
    return true;
  }

  // Whether fontconfig knows the family, and only as bitmap (not scalable) fonts.
  bool BitmapOnly(const std::string& family) {
    auto it = fBitmapOnly.find(family);
    if (it != fBitmapOnly.end()) {
      return it->second;
    }
    EnsureConfig();
    bool bitmap = false;
    if (fConfig != nullptr && !family.empty()) {
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
      FcObjectSet* objects = FcObjectSetBuild(FC_SCALABLE, nullptr);
      FcFontSet* fonts = FcFontList(fConfig, pattern, objects);
      if (fonts != nullptr) {
        bool scalable = false;
        for (int i = 0; i < fonts->nfont; ++i) {
          FcBool value = FcFalse;
          scalable = scalable ||
                     (FcPatternGetBool(fonts->fonts[i], FC_SCALABLE, 0, &value) == FcResultMatch && value);
        }
        // A family fontconfig does not list (or an empty name) counts as not bitmap-only. This
        // verdict is cached too.
        bitmap = fonts->nfont > 0 && !scalable;
        FcFontSetDestroy(fonts);
      }
      FcObjectSetDestroy(objects);
      FcPatternDestroy(pattern);
    }
    fBitmapOnly.emplace(family, bitmap);
    return bitmap;
  }

  Match Find(const std::string& name, bool bold, bool italic) {
    // The style is encoded in the key: "Arial" bold gives "Arial|b", italic gives "Arial|i", and
    // both give "Arial|bi". Failed look-ups are cached as well, with an empty file.
    const std::string key = name + (bold ? "|b" : "|") + (italic ? "i" : "");
    auto it = fMatches.find(key);
    if (it != fMatches.end()) {
      return it->second;
    }
    Match match = Lookup(name, bold, italic);
    fMatches.emplace(key, match);
    return match;
  }

  std::shared_ptr<FaceHandle> Open(const Match& match) {
    if (match.file.empty() || fLibrary == nullptr) {
      return nullptr;
    }
    // A face that fails to open is cached as null, so the file is not retried. Faces are never
    // removed, so FaceHandle pointers stay valid as glyph keys.
    const std::string key = match.file + "#" + std::to_string(match.index);
    auto it = fFaces.find(key);
    if (it != fFaces.end()) {
      return it->second;
    }
    auto face = std::make_shared<FaceHandle>(fLibrary, match.file, match.index);
    if (face->Face() == nullptr) {
      face = nullptr;
    }
    fFaces.emplace(key, face);
    return face;
  }

  std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash>& Glyphs() { return fGlyphs; }

 private:
  FontLibrary() {
    if (FT_Init_FreeType(&fLibrary) != 0) {
      fLibrary = nullptr;
    }
    fAliasFile = ProgramFolder() + "fonts.conf";
  }

  void EnsureConfig() {
    if (fConfigTried) {
      return;
    }
    // The flag is set before loading, so a failed FcInitLoadConfig is not retried. An absent or
    // unreadable alias file is skipped, and parse errors are not reported.
    fConfigTried = true;
    fConfig = FcInitLoadConfig();
    if (fConfig == nullptr) {
      return;
    }
    if (!fAliasFile.empty() && access(fAliasFile.c_str(), R_OK) == 0) {
      FcConfigParseAndLoad(fConfig, reinterpret_cast<const FcChar8*>(fAliasFile.c_str()), FcFalse);
    }
    FcConfigBuildFonts(fConfig);
  }

  Match Lookup(const std::string& name, bool bold, bool italic) {
    EnsureConfig();
    Match match;
    if (fConfig == nullptr) {
      return match;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.empty() ? "MS Sans Serif" : name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(fConfig, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(fConfig, pattern, &result);
    if (found != nullptr) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        match.file = reinterpret_cast<const char*>(file);
      }
      FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
      FcPatternGetInteger(found, FC_WEIGHT, 0, &match.weight);
      FcPatternGetInteger(found, FC_SLANT, 0, &match.slant);
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return match;
  }

  FT_Library fLibrary = nullptr;
  FcConfig* fConfig = nullptr;
  bool fConfigTried = false;
  std::string fAliasFile;
  std::map<std::string, Match> fMatches;
  std::map<std::string, bool> fBitmapOnly;
  std::map<std::string, std::shared_ptr<FaceHandle>> fFaces;
  std::unordered_map<GlyphKey, GlyphImage, GlyphKeyHash> fGlyphs;
};

// Converts font units to pixels, rounded to nearest: 1854 units at 13 pixels with 2048 per em give
// 11.77, so 12.
int Scale(int units, int pixelSize, int unitsPerEm) {
  if (unitsPerEm <= 0) {
    return 0;
  }
  return static_cast<int>(std::lround(static_cast<double>(units) * pixelSize / unitsPerEm));
}

// Renders one glyph monochrome, with synthetic italic (a shear) and bold (each row smeared one pixel
// to the right, one pixel more advance) when the face lacks them.
GlyphImage Render(FT_Face face, int pixelSize, bool bold, bool italic, char32_t ch) {
  GlyphImage glyph;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  const FT_UInt index = FT_Get_Char_Index(face, ch);
  // FT_LOAD_NO_BITMAP skips embedded bitmaps. A character the face lacks gets index 0, the missing
  // glyph, and a load failure returns an empty glyph with advance 0.
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) {
    return glyph;
  }
  FT_GlyphSlot slot = face->glyph;
  if (italic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The FT_Matrix is 16.16 fixed point: x gains about 0.2 of y, leaning the glyph right without
    // changing its advance.
    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  // Rounds the 26.6 advance: 832 becomes (832 + 32) >> 6 = 13.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
    return glyph;
  }
  const FT_Bitmap& bm = slot->bitmap;
  const int extra = bold ? 1 : 0;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // The extra column holds the smear written at x + 1. A blank glyph such as a space gains no
  // column but still gains one pixel of advance.
  glyph.width = static_cast<int>(bm.width) + (bm.width > 0 ? extra : 0);
  glyph.height = static_cast<int>(bm.rows);
  glyph.advance += extra;
  glyph.bits.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
  for (int y = 0; y < glyph.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::uint8_t* out =
        glyph.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width);
    for (int x = 0; x < static_cast<int>(bm.width); ++x) {
      if ((row[x >> 3] >> (7 - (x & 7))) & 1) {
        out[x] = 1;
        if (extra) {
          out[x + 1] = 1;
        }
      }
    }
  }
  return glyph;
}

}  // namespace

// --- Font ---

Font::Font(const LOGFONT& logFont) : fLogFont(logFont) {}

Font::~Font() = default;

const Font& Font::Ready() const {
  // Resolve must run first because ComputeMetrics reads fFace and the synthetic flags. Inside this
  // lambda only the *Resolved helpers may be called; a public accessor would re-enter
  // std::call_once on the same flag while it is still running.
  std::call_once(fResolved, [this] {
    Font& self = const_cast<Font&>(*this);
    self.Resolve();
    self.ComputeMetrics();
  });
  return *this;
}

bool Font::IsTrueType() const {
  return Ready().IsTrueTypeResolved();
}

bool Font::IsTrueTypeResolved() const {
  static const char* const kBitmapFaces[] = {"MS Sans Serif", "MS Serif", "System",  "Small Fonts",
                                             "Courier",       "Terminal", "Fixedsys"};
  return !fBitmapFace && std::none_of(std::begin(kBitmapFaces), std::end(kBitmapFaces),
                                      [&](const char* name) { return SameAscii(fLogFont.lfFaceName, name); });
}

void Font::Resolve() {
  // Weights above 550 count as bold, so 600 is bold and 500 is not.
  const bool bold = fLogFont.lfWeight > 550;
  const bool italic = fLogFont.lfItalic != 0;
  FontLibrary& library = FontLibrary::Get();
  fBitmapFace = library.BitmapOnly(fLogFont.lfFaceName);
  // Glyphs come from outlines only: a bitmap family draws in the default face.
  const Match match = library.Find(fBitmapFace ? std::string() : fLogFont.lfFaceName, bold, italic);
  fFace = library.Open(match);
  fFaceFile = fFace ? match.file : std::string();
  fFaceIndex = fFace ? match.index : 0;
  // Bold is synthesised when the matched face is lighter than demibold. Italic is synthesised only
  // for a roman match, so an oblique face counts as italic.
  fSynthBold = bold && match.weight < FC_WEIGHT_DEMIBOLD;
  fSynthItalic = italic && match.slant == FC_SLANT_ROMAN;
}

void Font::ComputeMetrics() {
  TEXTMETRIC& tm = fMetrics;
  const LONG height = fLogFont.lfHeight;
  FT_Face face = fFace ? fFace->Face() : nullptr;
  // These defaults give metrics when no face opened.
  int upem = 1000;
  int winAscent = 900;
  int winDescent = 212;
  int lineGap = 0;
  int hheaSpan = winAscent + winDescent;
  int avgWidth = 0;
  int underlinePos = -100;
  int underlineThickness = 50;
  int strikePos = 260;
  int strikeSize = 50;
  if (face != nullptr) {
    upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    winAscent = face->ascender;
    winDescent = -face->descender;
    hheaSpan = face->ascender - face->descender;
    lineGap = face->height - hheaSpan;
    underlinePos = face->underline_position;
    underlineThickness = face->underline_thickness;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 != nullptr) {
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
      }
      avgWidth = os2->xAvgCharWidth;
      strikePos = os2->yStrikeoutPosition;
      strikeSize = os2->yStrikeoutSize;
    }
  }
  const int span = std::max(1, winAscent + winDescent);
  if (height > 0) {
    // A positive height is the cell height. With the defaults, 13 gives a pixel size of 13 * 1000
    // / 1112 = 11.69, so 12, an ascent of 10.52, so 11, and a descent of 2.
    fPixelSize = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * upem / span)));
    tm.tmAscent = static_cast<LONG>(std::lround(static_cast<double>(winAscent) * height / span));
    tm.tmDescent = height - tm.tmAscent;
  } else {
    fPixelSize = height < 0 ? -height : kDefaultPixelSize;
    // A negative height is the character height. With the defaults, -11 gives an ascent of 9.9, so
    // 10, a descent of 2.33, so 2, a tmHeight of 12 and an internal leading of 1.
    tm.tmAscent = Scale(winAscent, fPixelSize, upem);
    tm.tmDescent = Scale(winDescent, fPixelSize, upem);
  }
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, static_cast<int>(tm.tmHeight) - fPixelSize);
  // The line gap is reduced by how far the OS/2 span exceeds the hhea span, and never goes below
  // 0.
  tm.tmExternalLeading = std::max(0, Scale(lineGap - (span - hheaSpan), fPixelSize, upem));
  tm.tmAveCharWidth = avgWidth > 0 ? Scale(avgWidth, fPixelSize, upem) : 0;
  tm.tmMaxCharWidth = face != nullptr ? Scale(face->max_advance_width, fPixelSize, upem) : fPixelSize;
  if (tm.tmAveCharWidth == 0) {
    // Uses GlyphOfResolved, not Glyph, because this still runs inside Ready.
    tm.tmAveCharWidth = face != nullptr ? GlyphOfResolved(U'x').advance : std::max(1, fPixelSize / 2);
  }
  tm.tmWeight = fLogFont.lfWeight == 0 ? FW_NORMAL : fLogFont.lfWeight;
  tm.tmItalic = fLogFont.lfItalic;
  tm.tmUnderlined = fLogFont.lfUnderline;
  tm.tmStruckOut = fLogFont.lfStrikeOut;
  const bool fixed = face != nullptr && FT_IS_FIXED_WIDTH(face);
  // As on Windows, the "fixed pitch" bit is set for variable-pitch fonts.
  tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) |
                                          (IsTrueTypeResolved() ? TMPF_TRUETYPE | TMPF_VECTOR : 0));
  fUnderlineThickness = std::max(1, Scale(underlineThickness, fPixelSize, upem));
  // The underline position is negative below the baseline, and the result is clamped so the line
  // stays inside the cell. With the -11 defaults: 10 - (-1) - 0 = 11, and 12 - 1 = 11, giving 11.
  fUnderlineTop = std::min(
      static_cast<int>(tm.tmAscent) - Scale(underlinePos, fPixelSize, upem) - fUnderlineThickness / 2,
      static_cast<int>(tm.tmHeight) - fUnderlineThickness);
  fStrikeThickness = std::max(1, Scale(strikeSize, fPixelSize, upem));
  fStrikeTop = tm.tmAscent - Scale(strikePos, fPixelSize, upem);
}

const GlyphImage& Font::Glyph(char32_t ch) const {
  return Ready().GlyphOfResolved(ch);
}

const GlyphImage& Font::GlyphOfResolved(char32_t ch) const {
  // Without a face every character is a blank with no bits and an advance of half the pixel size.
  // One blank per size lives in a static map, whose references stay valid as it grows.
  if (!fFace) {
    static std::map<int, GlyphImage> blanks;
    GlyphImage& blank = blanks[fPixelSize];
    blank.advance = std::max(1, fPixelSize / 2);
    return blank;
  }
  auto& cache = FontLibrary::Get().Glyphs();
  const GlyphKey key{fFace.get(), fPixelSize, fSynthBold, fSynthItalic, ch};
  auto it = cache.find(key);
  if (it != cache.end()) {
    return it->second;
  }
  // Clearing destroys every cached image, so a reference returned earlier stays valid only until
  // the cache next reaches the limit.
  if (cache.size() >= kGlyphCacheLimit) {
    cache.clear();
  }
  return cache.emplace(key, Render(fFace->Face(), fPixelSize, fSynthBold, fSynthItalic, ch)).first->second;
}

HFONT CreateFontIndirect(const LOGFONT& logFont) {
  // No face look-up happens here; it waits for the font's first use.
  return std::make_shared<const Font>(logFont);
}

HFONT GetDefaultFont() {
  // Built once, on first call, and shared by every caller.
  static const HFONT font = [] {
    LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfFaceName = "MS Sans Serif";
    return CreateFontIndirect(lf);
  }();
  return font;
}

void SetFontAliasFile(const std::string& path) {
  FontLibrary::Get().SetAliasFile(path);
}

bool AddFontFolder(const std::string& folder) {
  return FontLibrary::Get().AddFolder(folder);
}

}  // namespace plat
