// The heading the editor draws at the top of every printed page of a script: the date and time of
// printing, a rule, "Subject: FTP Vantorel source", "Filename: " with the script's path, and a second rule.
// All in Times New Roman, blue; coordinates in the printer's device units.
#pragma once

#include <string>

#include "framework/rtl/DateTime.h"

inline constexpr const char* kHeadingFontName = "Times New Roman";

struct HeadingFont {
  int points;
  bool bold;
  bool italic;
};

// The printer's canvas as the heading uses it; the window binds it to the printer's canvas, whose font
// name and colour it sets to kHeadingFontName and blue once.
class HeadingCanvas {
 public:
  virtual ~HeadingCanvas() = default;
  virtual void SetFont(const HeadingFont& font) = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
};

// The date and time as the heading writes them: the short date and the long time of the format
// settings, one blank between.
std::string HeadingDateTime(TDateTime when);

// Draws the heading on a page `pageWidth` units wide.
void DrawPageHeading(HeadingCanvas& canvas, int pageWidth, const std::string& dateTime,
                     const std::string& fileName);
