// The printer's drawing device: a vector surface of 600 units per inch on both axes that writes its pages
// into one PDF document through cairo. Text is real text: the faces (font files the caller resolved, the
// same the screen uses) are embedded as subsets, and glyphs advance unhinted, so that the width measured
// equals the width drawn. Measuring works without a document. Nothing is ever rasterised.
//
// Coordinates are device units from the paper's top-left corner (the caller adds the printable area's
// offset). Colours are COLORREF values (red in the low byte). The device keeps a current pen position, a
// pen, a brush, a font and a text colour; SaveState and RestoreState keep and bring them back together
// with the clip. Text is UTF-8; bytes that are not UTF-8 are taken as Windows-1252 characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace plat {

struct PrintFace {
  std::string file;  // the font file; empty draws and measures nothing
  int index = 0;     // the face in a collection
  double size = 0;   // the em size in device units
  bool syntheticBold = false;
  bool syntheticItalic = false;
  bool underline = false;
  bool strikeOut = false;
};

// A device rectangle (left, top inclusive; right, bottom exclusive).
struct PrintRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

class PrintDevice {
 public:
  static constexpr int kUnitsPerInch = 600;

  PrintDevice();
  ~PrintDevice();
  PrintDevice(const PrintDevice&) = delete;
  PrintDevice& operator=(const PrintDevice&) = delete;

  // ---- The document ----
  // Creates the file and starts the first page, `width` by `height` units. False with the system's
  // reason (and its errno in *errorCode) when the file cannot be created.
  bool BeginDocument(const std::string& path, int width, int height, const std::string& title,
                     std::string& error, int* errorCode = nullptr);
  // Ends the page and starts another of the given size.
  void NewPage(int width, int height);
  // Ends the last page and writes the rest of the document; false with the reason when the file could
  // not be written completely. The file stays (complete or not) for the caller to deal with.
  bool EndDocument(std::string& error, int* errorCode = nullptr);
  // Drops the document and removes its file.
  void AbortDocument();
  bool InDocument() const;

  // ---- State ----
  // Pen width 0 draws the thinnest line (one unit).
  void SetPen(std::uint32_t color, int width, bool visible);
  void SetBrush(std::uint32_t color, bool solid);
  void SetFace(const PrintFace& face);
  void SetTextColor(std::uint32_t color);
  void MoveTo(int x, int y);
  POINT PenPos() const { return fPen; }
  // Returns a level for RestoreState.
  int SaveState();
  bool RestoreState(int level);
  // Limits drawing to a rectangle until the state is restored.
  void IntersectClip(const PrintRect& rect);

  // ---- Drawing (ignored outside a document) ----
  void LineTo(int x, int y);
  void FillRect(const PrintRect& rect);  // with the brush colour
  void FrameRect(const PrintRect& rect, int thickness);
  void Rectangle(const PrintRect& rect);  // outline with the pen, inside with the brush
  void Ellipse(const PrintRect& rect);
  void Polygon(const std::vector<POINT>& points);
  void Polyline(const std::vector<POINT>& points);
  // Text with the top of its cell at y (the baseline `ascent` below); with an opaque background the
  // cell is filled with the brush first. The pen position moves to the end of the text.
  void TextOut(int x, int y, const std::string& utf8, double ascent, double cellHeight, bool opaque);
  // Pixels 0x00RRGGBB, rows top first, stretched into the rectangle.
  void DrawImage(const std::uint32_t* pixels, int width, int height, int stride, const PrintRect& dest);

  // ---- Measuring (works without a document) ----
  // The advance of the text with the face set, in device units.
  double TextWidth(const std::string& utf8);

 private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
  POINT fPen;
};

// Removes a document file the printer made or was told to write; anything but a regular file (a device
// given as the output file) is left alone. False when nothing was removed.
bool RemoveDocumentFile(const std::string& path);

}  // namespace plat
