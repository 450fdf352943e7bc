// The PDF drawing device on cairo, with FreeType faces loaded unhinted.
#include "platform/sys/PrintDevice.h"
#include "platform/core/Utf8.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// PDF user space is points (1/72 inch): one device unit is 72/600 of it.
constexpr double kPointsPerUnit = 72.0 / PrintDevice::kUnitsPerInch;

// ---- Faces ----

struct FaceMetrics {
  // Stands in when the face cannot be read. Sizes are in font units of the em: strike-out 260 high
  // and 50 thick are for an em of 1000 and scale with `upem` when drawn.
  int upem = 1000;
  int underlinePosition = -100;  // below the baseline when negative
  int underlineThickness = 50;
  int strikePosition = 260;
  int strikeThickness = 50;
};

// One cache entry. A null `face` marks a file that failed to load; the entry stays so the load is
// not tried again.
struct LoadedFace {
  cairo_font_face_t* face = nullptr;
  FaceMetrics metrics;
};

// FreeType is set up on the first call, and the result is kept for the program's life. If setup
// fails, this returns null each time, and then every LoadFace fails.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
  }();
  return library;
}

// Its address, not its value, is the key under which each cairo face keeps its FT_Face.
const cairo_user_data_key_t kFaceKey{};

// Runs when cairo destroys the font face. It frees the FT_Face attached to that face, so the two
// live and die together.
void DoneFace(void* data) {
  FT_Done_Face(static_cast<FT_Face>(data));
}

// Faces stay loaded for the program's life: a document uses few, and measuring needs them repeatedly.
const LoadedFace* LoadFace(const PrintFace& spec) {
  using Key = std::tuple<std::string, int, bool, bool>;
  // Size is not part of the key because cairo scales a face per scaled font. The synthetic flags
  // are part of it because they are set on the face object itself.
  static std::map<Key, LoadedFace> cache;
  Key key{spec.file, spec.index, spec.syntheticBold, spec.syntheticItalic};
  if (auto it = cache.find(key); it != cache.end()) {
    return it->second.face ? &it->second : nullptr;
  }
  // The entry is created before the load, so a file that fails is remembered as null.
  LoadedFace& loaded = cache[key];
  FT_Face ft = nullptr;
  if (spec.file.empty() || !Library() || FT_New_Face(Library(), spec.file.c_str(), spec.index, &ft) != 0) {
    return nullptr;
  }
  FaceMetrics& m = loaded.metrics;
  // A zero em size would divide TextOut's scale by zero, so 1000 is used instead.
  m.upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
  m.underlinePosition = ft->underline_position;
  m.underlineThickness = ft->underline_thickness > 0 ? ft->underline_thickness : m.upem / 20;
  // Only sfnt fonts have an OS/2 table. Without one, the strike-out keeps the 1000-em defaults.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 != nullptr) {
    m.strikePosition = os2->yStrikeoutPosition;
    m.strikeThickness = os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : m.underlineThickness;
  }
  // No hinting, so glyph outlines and advances scale exactly with size.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
  // If the FT_Face cannot be attached, the cairo face would never free it. So both are released
  // here and the load counts as failed.
  if (cairo_font_face_set_user_data(face, &kFaceKey, ft, &DoneFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    FT_Done_Face(ft);
    return nullptr;
  }
  unsigned synth = (spec.syntheticBold ? static_cast<unsigned>(CAIRO_FT_SYNTHESIZE_BOLD) : 0u) |
                   (spec.syntheticItalic ? static_cast<unsigned>(CAIRO_FT_SYNTHESIZE_OBLIQUE) : 0u);
  if (synth != 0) {
    cairo_ft_font_face_set_synthesize(face, synth);
  }
  loaded.face = face;
  return &loaded;
}

// Unhinted outlines and advances: what is measured is what is drawn, at any scale.
cairo_font_options_t* FontOptions() {
  // Created once and never freed. Both the measurer and the drawing context use it, so a measured
  // width matches the drawn width.
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    return o;
  }();
  return options;
}

// ---- Text ----

// Windows-1252 characters of the bytes 0x80..0x9F (0 where the code page has none: shown as U+FFFD).
constexpr char32_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of a valid UTF-8 sequence at i (overlong forms and surrogates refused), 0 when invalid.
std::size_t ValidSequence(const std::string& s, std::size_t i) {
  // Reads a byte as unsigned, so comparisons with 0x80 and above work whatever the sign of char.
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // The lead byte sets the length. 0xC0 and 0xC1 could only start overlong two-byte forms, and
  // bytes above 0xF4 would go past U+10FFFF, so all of these are invalid. Example: "\xC3\xA9"
  // gives 2.
  std::size_t n = c < 0x80                   ? 1
                  : (c >= 0xC2 && c <= 0xDF) ? 2
                  : (c >= 0xE0 && c <= 0xEF) ? 3
                  : (c >= 0xF0 && c <= 0xF4) ? 4
                                             : 0;
  // A sequence cut off by the end of the string is invalid, so no byte past the end is read.
  if (n == 0 || i + n > s.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      return 0;
    }
  }
  // These are the second-byte limits that refuse three-byte overlongs (E0 below A0), surrogates
  // (ED from A0), four-byte overlongs (F0 below 90) and code points above U+10FFFF (F4 from 90).
  if ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0) || (c == 0xF0 && b(i + 1) < 0x90) ||
      (c == 0xF4 && b(i + 1) >= 0x90)) {
    return 0;
  }
  return n;
}

// Valid UTF-8 for cairo: bytes that do not form UTF-8 become their Windows-1252 characters.
std::string CleanText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Valid sequences are copied unchanged. Only the bytes where a sequence fails are converted,
    // one byte at a time.
    if (std::size_t n = ValidSequence(text, i)) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    auto c = static_cast<unsigned char>(text[i++]);
    // Bytes 0x80..0x9F are looked up in the table at index byte minus 0x80. Every other byte keeps
    // its own value as the code point. For example, a lone 0xE9 becomes U+00E9, written as two
    // UTF-8 bytes.
    char32_t ch = c >= 0x80 && c < 0xA0 ? kCp1252[c - 0x80] : c;
    AppendUtf8(out, ch != 0 ? ch : 0xFFFD);
  }
  return out;
}

// COLORREF has red in the low byte. Example: 0x0000FF becomes red 1.0, green 0, blue 0.
void SetColor(cairo_t* cr, std::uint32_t color) {
  cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                       ((color >> 16) & 0xFF) / 255.0);
}

}  // namespace

// Cairo state lives here. `fPen` in the class is copied into State only when the state is saved.
struct PrintDevice::Impl {
  struct State {
    std::uint32_t penColor = 0;
    int penWidth = 1;
    bool penVisible = true;
    std::uint32_t brushColor = 0xFFFFFF;
    bool brushSolid = true;
    std::uint32_t textColor = 0;
    PrintFace face;
    POINT pen;
    // A state saved before a document began has no matching cairo_save. This flag keeps
    // RestoreState from calling cairo_restore for it.
    bool surfaceSaved = false;  // cairo_save was called for this state
  };

  // The document.
  std::FILE* file = nullptr;
  std::string path;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // The first errno from a failed write. EndDocument reports it ahead of any other error.
  int writeError = 0;
  // Set only by AbortDocument, while cairo is torn down. Output cairo flushes during that teardown
  // is dropped, not written to a file about to be removed.
  bool discarding = false;

  State state;
  std::vector<State> saved;
  const LoadedFace* face = nullptr;
  // A scaled font at the face's size with an identity transform. Widths are therefore in device
  // units, whatever the page transform, and no document is needed. It is rebuilt lazily after the
  // face changes.
  cairo_scaled_font_t* measurer = nullptr;

  ~Impl() {
    DropMeasurer();
    CloseSurface();
    if (file) {
      std::fclose(file);
    }
  }

  // Cairo's stream callback, which receives the PDF bytes. A short write returns WRITE_ERROR,
  // which puts the surface into an error state. If errno is not set, EIO is recorded instead.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Impl*>(closure);
    if (self->discarding) {
      return CAIRO_STATUS_SUCCESS;
    }
    if (!self->file || std::fwrite(data, 1, length, self->file) != length) {
      self->writeError = errno != 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  // The flags are cleared first because the cairo context they refer to is about to go. Restoring
  // those states later must not call cairo_restore on another document's context.
  void CloseSurface() {
    for (State& s : saved) {
      s.surfaceSaved = false;
    }
    if (cr) {
      cairo_destroy(cr);
      cr = nullptr;
    }
    if (surface) {
      cairo_surface_destroy(surface);
      surface = nullptr;
    }
  }

  void DropMeasurer() {
    if (measurer) {
      cairo_scaled_font_destroy(measurer);
      measurer = nullptr;
    }
  }

  // Null when no face is loaded or the size is not positive. Advance then gives 0.
  cairo_scaled_font_t* Measurer() {
    if (!measurer && face && state.face.size > 0) {
      cairo_matrix_t fontMatrix, ctm;
      cairo_matrix_init_scale(&fontMatrix, state.face.size, state.face.size);
      cairo_matrix_init_identity(&ctm);
      measurer = cairo_scaled_font_create(face->face, &fontMatrix, &ctm, FontOptions());
    }
    return measurer;
  }

  // The advance of valid UTF-8 text.
  double Advance(const std::string& text) {
    cairo_scaled_font_t* font = Measurer();
    // An empty string returns before cairo is called.
    if (!font || text.empty()) {
      return 0;
    }
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font, text.c_str(), &extents);
    return extents.x_advance;
  }

  void Stroke() {
    // Width 0 (or less) is drawn one unit wide, the thinnest line.
    cairo_set_line_width(cr, std::max(1, state.penWidth));
    SetColor(cr, state.penColor);
    cairo_stroke(cr);
  }

  void FillAndStroke() {
    // A fill that is followed by a stroke must keep its path for the stroke. A fill on its own
    // consumes the path.
    if (state.brushSolid) {
      SetColor(cr, state.brushColor);
      if (state.penVisible) {
        cairo_fill_preserve(cr);
      } else {
        cairo_fill(cr);
      }
    }
    if (state.penVisible) {
      Stroke();
    } else {
      // Discards the path when there is nothing to stroke, so it does not carry into the next
      // shape.
      cairo_new_path(cr);
    }
  }
};

PrintDevice::PrintDevice() : fImpl(std::make_unique<Impl>()) {}

PrintDevice::~PrintDevice() {
  // An unfinished document is abandoned, and its partial file is removed.
  if (fImpl->surface) {
    AbortDocument();
  }
}

bool PrintDevice::BeginDocument(const std::string& path, int width, int height, const std::string& title,
                                std::string& error, int* errorCode) {
  Impl& d = *fImpl;
  if (d.surface) {
    error = "A document is already being printed";
    return false;
  }
  // Cleared so that a failed fopen reports only its own errno.
  errno = 0;
  d.file = std::fopen(path.c_str(), "wb");
  if (!d.file) {
    int code = errno;
    error = std::strerror(code);
    if (errorCode) {
      *errorCode = code;
    }
    return false;
  }
  d.path = path;
  d.writeError = 0;
  d.discarding = false;
  // Page size in points: 600 device units are 72 points. Example: 4961 units across becomes about
  // 595.3 points.
  d.surface =
      cairo_pdf_surface_create_for_stream(&Impl::Write, &d, width * kPointsPerUnit, height * kPointsPerUnit);
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, CleanText(title).c_str());
  d.cr = cairo_create(d.surface);
  // From here on, all drawing coordinates are device units.
  cairo_scale(d.cr, kPointsPerUnit, kPointsPerUnit);
  cairo_set_line_cap(d.cr, CAIRO_LINE_CAP_BUTT);
  return true;
}

void PrintDevice::NewPage(int width, int height) {
  Impl& d = *fImpl;
  if (!d.cr) {
    return;
  }
  cairo_show_page(d.cr);
  // Set after show_page, so the new size applies to the page that starts now, not the one just
  // ended.
  cairo_pdf_surface_set_size(d.surface, width * kPointsPerUnit, height * kPointsPerUnit);
}

bool PrintDevice::EndDocument(std::string& error, int* errorCode) {
  Impl& d = *fImpl;
  if (!d.cr) {
    error = "No document is being printed";
    return false;
  }
  // Ends the last page. Finishing then writes the rest of the PDF through Write.
  cairo_show_page(d.cr);
  cairo_surface_finish(d.surface);
  // The status is read before CloseSurface destroys the surface.
  cairo_status_t status = cairo_surface_status(d.surface);
  d.CloseSurface();
  int code = d.writeError;
  // The first error wins: a write failure, then flush, then close. A cairo error with no errno
  // behind it becomes EIO.
  if (std::fflush(d.file) != 0 && code == 0) {
    code = errno;
  }
  if (std::fclose(d.file) != 0 && code == 0) {
    code = errno;
  }
  d.file = nullptr;
  if (code == 0 && status != CAIRO_STATUS_SUCCESS) {
    code = EIO;
  }
  if (code != 0) {
    error = std::strerror(code);
    if (errorCode) {
      *errorCode = code;
    }
    return false;
  }
  return true;
}

void PrintDevice::AbortDocument() {
  Impl& d = *fImpl;
  // Destroying the surface may still flush output. `discarding` makes Write drop it instead of
  // appending to the file.
  d.discarding = true;
  d.CloseSurface();
  if (d.file) {
    std::fclose(d.file);
    d.file = nullptr;
    // Only a regular file is removed, so an output that is a device stays.
    RemoveDocumentFile(d.path);
  }
  d.discarding = false;
}

bool PrintDevice::InDocument() const {
  return fImpl->cr != nullptr;
}

// ---- State ----

void PrintDevice::SetPen(std::uint32_t color, int width, bool visible) {
  fImpl->state.penColor = color;
  fImpl->state.penWidth = width;
  fImpl->state.penVisible = visible;
}

void PrintDevice::SetBrush(std::uint32_t color, bool solid) {
  fImpl->state.brushColor = color;
  fImpl->state.brushSolid = solid;
}

void PrintDevice::SetFace(const PrintFace& face) {
  Impl& d = *fImpl;
  PrintFace& cur = d.state.face;
  if (cur.file == face.file && cur.index == face.index && cur.size == face.size &&
      cur.syntheticBold == face.syntheticBold && cur.syntheticItalic == face.syntheticItalic) {
    // Only underline or strike-out changed: the loaded face and measurer stay as they are.
    cur = face;  // underline and strike-out only
    return;
  }
  cur = face;
  d.DropMeasurer();
  // A face that fails to load leaves `face` null. Text then neither draws nor measures until
  // another face is set.
  d.face = LoadFace(face);
}

void PrintDevice::SetTextColor(std::uint32_t color) {
  fImpl->state.textColor = color;
}

void PrintDevice::MoveTo(int x, int y) {
  fPen = POINT{x, y};
}

int PrintDevice::SaveState() {
  Impl& d = *fImpl;
  // The pen position lives outside `state`, so it is copied in here to be saved with the rest.
  d.state.pen = fPen;
  // A cairo_save is made only inside a document. The flag records whether RestoreState must undo
  // one.
  d.state.surfaceSaved = d.cr != nullptr;
  d.saved.push_back(d.state);
  if (d.cr) {
    cairo_save(d.cr);
  }
  // The level is the stack depth after the push. The first save returns 1.
  return static_cast<int>(d.saved.size());
}

bool PrintDevice::RestoreState(int level) {
  Impl& d = *fImpl;
  if (level < 0) {
    // Negative levels count from the top: with 3 states saved, -1 becomes 3 (the last save) and -3
    // becomes 1.
    level = static_cast<int>(d.saved.size()) + 1 + level;
  }
  if (level < 1 || level > static_cast<int>(d.saved.size())) {
    return false;
  }
  // Pops every save at or above the level. Example: with 3 saved, level 2 pops two and leaves one.
  // Each cairo_restore also brings back the clip made since that save.
  while (static_cast<int>(d.saved.size()) >= level) {
    d.state = d.saved.back();
    d.saved.pop_back();
    if (d.cr && d.state.surfaceSaved) {
      cairo_restore(d.cr);
    }
  }
  d.DropMeasurer();
  // The face is reloaded from its cache, and the measurer is rebuilt on next use.
  d.face = LoadFace(d.state.face);
  fPen = d.state.pen;
  return true;
}

void PrintDevice::IntersectClip(const PrintRect& r) {
  if (cairo_t* cr = fImpl->cr) {
    // The clip only narrows. Only a cairo_restore through RestoreState widens it again.
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
  }
}

// ---- Drawing ----

void PrintDevice::LineTo(int x, int y) {
  Impl& d = *fImpl;
  // With the pen hidden nothing is drawn, but the position still moves.
  if (d.cr && d.state.penVisible) {
    cairo_move_to(d.cr, fPen.x, fPen.y);
    cairo_line_to(d.cr, x, y);
    d.Stroke();
  }
  fPen = POINT{x, y};
}

void PrintDevice::FillRect(const PrintRect& r) {
  Impl& d = *fImpl;
  if (d.cr && r.right > r.left && r.bottom > r.top) {
    cairo_rectangle(d.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    SetColor(d.cr, d.state.brushColor);
    cairo_fill(d.cr);
  }
}

void PrintDevice::FrameRect(const PrintRect& r, int thickness) {
  // Draws four filled bands with the brush, not the pen. A thickness below 1 becomes 1. Example: r
  // 0..100 with thickness 3 gives bands 0..3 and 97..100 on each axis.
  double t = std::max(1, thickness);
  FillRect(PrintRect{r.left, r.top, r.right, r.top + t});
  FillRect(PrintRect{r.left, r.bottom - t, r.right, r.bottom});
  FillRect(PrintRect{r.left, r.top, r.left + t, r.bottom});
  FillRect(PrintRect{r.right - t, r.top, r.right, r.bottom});
}

void PrintDevice::Rectangle(const PrintRect& r) {
  Impl& d = *fImpl;
  if (!d.cr || r.right <= r.left || r.bottom <= r.top) {
    return;
  }
  // The outline lies inside the rectangle, as a pen of that width draws it.
  double half = std::max(1, d.state.penWidth) / 2.0;
  cairo_rectangle(d.cr, r.left + half, r.top + half, r.right - r.left - 2 * half,
                  r.bottom - r.top - 2 * half);
  d.FillAndStroke();
}

void PrintDevice::Ellipse(const PrintRect& r) {
  Impl& d = *fImpl;
  if (!d.cr || r.right <= r.left || r.bottom <= r.top) {
    return;
  }
  // The scale applies only while the path is built. After the restore, the stroke is drawn at the
  // untransformed pen width and is not stretched with the ellipse.
  cairo_save(d.cr);
  cairo_translate(d.cr, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  cairo_scale(d.cr, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
  cairo_arc(d.cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(d.cr);
  d.FillAndStroke();
}

void PrintDevice::Polygon(const std::vector<POINT>& points) {
  Impl& d = *fImpl;
  // Fewer than two points is ignored.
  if (!d.cr || points.size() < 2) {
    return;
  }
  cairo_move_to(d.cr, points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) {
    cairo_line_to(d.cr, points[i].x, points[i].y);
  }
  cairo_close_path(d.cr);
  d.FillAndStroke();
}

void PrintDevice::Polyline(const std::vector<POINT>& points) {
  Impl& d = *fImpl;
  // Nothing to fill, so a hidden pen means nothing to do.
  if (!d.cr || points.size() < 2 || !d.state.penVisible) {
    return;
  }
  cairo_move_to(d.cr, points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) {
    cairo_line_to(d.cr, points[i].x, points[i].y);
  }
  d.Stroke();
}

void PrintDevice::TextOut(int x, int y, const std::string& utf8, double ascent, double cellHeight,
                          bool opaque) {
  Impl& d = *fImpl;
  std::string text = CleanText(utf8);
  // Measured even outside a document, so the pen position still advances by the text's width.
  double width = d.Advance(text);
  if (d.cr && d.face && !text.empty()) {
    if (opaque) {
      // The background cell uses the brush colour. The text colour is set after it.
      FillRect(PrintRect{static_cast<double>(x), static_cast<double>(y), x + width, y + cellHeight});
    }
    const double baseline = y + ascent;
    cairo_set_font_face(d.cr, d.face->face);
    cairo_set_font_size(d.cr, d.state.face.size);
    cairo_set_font_options(d.cr, FontOptions());
    SetColor(d.cr, d.state.textColor);
    cairo_move_to(d.cr, x, baseline);
    cairo_show_text(d.cr, text.c_str());
    // show_text leaves a current point. Clearing it keeps the following rectangles from joining
    // it.
    cairo_new_path(d.cr);
    const FaceMetrics& m = d.face->metrics;
    // Converts font units to device units. Example: size 100 on a 1000-unit em gives 0.1.
    const double scale = d.state.face.size / m.upem;
    // Filled with the current source, which is the text colour. Lines thinner than one unit become
    // one unit.
    auto line = [&](double top, double thickness) {
      cairo_rectangle(d.cr, x, top, width, std::max(1.0, thickness));
      cairo_fill(d.cr);
    };
    if (d.state.face.underline) {
      // FreeType's position is negative below the baseline, and device y grows downward, so
      // subtracting moves the line down. Example: position -100, thickness 50, scale 0.1 gives a
      // band from baseline+7.5, 5 high.
      line(baseline - m.underlinePosition * scale - m.underlineThickness * scale / 2,
           m.underlineThickness * scale);
    }
    if (d.state.face.strikeOut) {
      line(baseline - m.strikePosition * scale - m.strikeThickness * scale / 2, m.strikeThickness * scale);
    }
  }
  fPen = POINT{x + static_cast<LONG>(std::lround(width)), y};
}

void PrintDevice::DrawImage(const std::uint32_t* pixels, int width, int height, int stride,
                            const PrintRect& dest) {
  Impl& d = *fImpl;
  if (!d.cr || !pixels || width <= 0 || height <= 0 || dest.right <= dest.left || dest.bottom <= dest.top) {
    return;
  }
  // RGB24 ignores the top byte of each pixel, matching the 0x00RRGGBB input.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  // Cairo needs a flush before its pixel memory is written directly, and mark_dirty afterwards.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int imageStride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < height; ++row) {
    // `stride` counts pixels, since it offsets a uint32_t pointer. Each row copies width×4 bytes
    // into cairo's own row stride.
    std::memcpy(data + static_cast<std::ptrdiff_t>(row) * imageStride,
                pixels + static_cast<std::ptrdiff_t>(row) * stride, static_cast<std::size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(image);
  cairo_save(d.cr);
  cairo_translate(d.cr, dest.left, dest.top);
  // Maps image pixels onto the rectangle. Example: 100 pixels into 300 units scales by 3.
  cairo_scale(d.cr, (dest.right - dest.left) / width, (dest.bottom - dest.top) / height);
  cairo_set_source_surface(d.cr, image, 0, 0);
  // Nearest sampling keeps each pixel a sharp block when stretched.
  cairo_pattern_set_filter(cairo_get_source(d.cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(d.cr, 0, 0, width, height);
  cairo_fill(d.cr);
  cairo_restore(d.cr);
  cairo_surface_destroy(image);
}

// ---- Measuring ----

double PrintDevice::TextWidth(const std::string& utf8) {
  return fImpl->Advance(CleanText(utf8));
}

bool RemoveDocumentFile(const std::string& path) {
  struct stat st;
  // lstat does not follow a symbolic link. A link, a device or a missing path is left alone and
  // gives false.
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0;
}

}  // namespace plat
