/*
 * DrawPageHeading writes the date in small bold italic and rules under it. It then draws two
 * label/value rows, each moving y down by its label's height, and a closing rule. Both rules run
 * from kLeft to pageWidth minus kRightGap.
 */
#include "editor/core/PageHeading.h"

namespace {

constexpr int kLeft = 120;
constexpr int kRightGap = 240;
constexpr HeadingFont kDateFont{8, true, true};
constexpr HeadingFont kLabelFont{10, true, false};
constexpr HeadingFont kValueFont{10, false, false};

// One "label value" row: the label in bold ending where the values begin, the value regular; gives the
// row's height (the bold label's).
int Row(HeadingCanvas& canvas, int y, const std::string& label, const std::string& value) {
  canvas.SetFont(kLabelFont);
  // The value column comes from the width of a fixed sample label in the bold font, so both rows'
  // values start at the same x whatever their labels.
  const int column = canvas.TextWidth("_____Subject: ") + 5;
  const int height = canvas.TextHeight(label);
  // Labels are right-aligned to end at 115 + column, five units before the values, which start at
  // kLeft (120) + column.
  canvas.TextOut(115 + column - canvas.TextWidth(label), y, label);
  canvas.SetFont(kValueFont);
  canvas.TextOut(kLeft + column, y, value);
  return height;
}

}  // namespace

std::string HeadingDateTime(TDateTime when) {
  return FormatDateTime("ddddd tt", when);
}

void DrawPageHeading(HeadingCanvas& canvas, int pageWidth, const std::string& dateTime,
                     const std::string& fileName) {
  canvas.SetFont(kDateFont);
  canvas.TextOut(kLeft, 2, dateTime);
  const int h = canvas.TextHeight(dateTime);
  canvas.Line(kLeft, h, pageWidth - kRightGap, h);
  // The rows start two units below the first rule, which lies at the date text's height.
  int y = h + 2;
  y += Row(canvas, y, "Subject: ", "FTP Vantorel source");
  y += Row(canvas, y, "Filename: ", fileName);
  canvas.Line(kLeft, y, pageWidth - kRightGap, y);
}
