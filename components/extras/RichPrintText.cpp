// The body of a TRichPrinter job: the walk over the edit's lines, plain lines in one font, rich
// paragraphs in their characters' attributes, and the wrapping and cutting of long lines.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "components/extras/RichPrint.h"

namespace {

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// The attributes of one character of the edit, its height in printer pixels.
struct CharAttributes {
  std::string name;
  int height = 0;
  TColor color = clBlack;
  TFontStyles style;
  // Two characters match only when name, height, colour and style all match, and Uniform relies on
  // this.
  bool operator==(const CharAttributes&) const = default;
};

// Text with the edit position of each of its bytes (a tab's blanks all have the tab's position).
struct RichRun {
  std::string text;
  std::vector<int> positions;

  RichRun Slice(std::size_t from, std::size_t count) const {
    RichRun r;
    r.text = text.substr(from, count);
    // The end is computed from the length of the sliced text, so a count of npos stays within
    // positions.
    r.positions.assign(positions.begin() + static_cast<std::ptrdiff_t>(from),
                       positions.begin() + static_cast<std::ptrdiff_t>(from + r.text.size()));
    return r;
  }
};

}  // namespace

// Reads and applies the characters' attributes; the edit's selection moves as it reads.
class RichTextPrinter {
 public:
  // PrintRichText builds one object per paragraph, so the attribute cache starts empty for each
  // paragraph.
  RichTextPrinter(TRichPrinter& printer, TSRichEdit& edit) : fPrinter(printer), fEdit(edit) {}

  void PrintParagraph(const std::string& paragraph, int start) {
    RichRun run = Expand(paragraph, start);
    const int width = fPrinter.PrintableWidth();
    if (Measure(run) <= width) {
      PrintLine(run);
    } else if (fPrinter.WordWrap()) {
      Wrap(run);
    } else {
      PrintLine(Fit(run, width));
    }
  }

 private:
  RichRun Expand(std::string text, int start) const {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
      text.pop_back();  // the paragraph's break prints nothing
    }
    // Tab size 0 counts as 1. Each blank from a tab carries the tab's edit position, so it takes
    // the tab's attributes.
    const std::size_t tab = fPrinter.TabSize() == 0 ? 1 : fPrinter.TabSize();
    RichRun run;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int position = start + static_cast<int>(i);
      if (text[i] != '\t') {
        run.text += text[i];
        run.positions.push_back(position);
        continue;
      }
      for (std::size_t n = tab - run.text.size() % tab; n > 0; --n) {
        run.text += ' ';
        run.positions.push_back(position);
      }
    }
    return run;
  }

  const CharAttributes& AttributesAt(int position) {
    auto it = fCache.find(position);
    if (it != fCache.end()) {
      return it->second;
    }
    // Reading a character's attributes means selecting it in the edit. The cache limits this to
    // one selection per position in a paragraph.
    fEdit.SetSelStart(position);
    fEdit.SetSelLength(1);
    TFont font;
    // The printer's pixels per inch are set before the copy, so Height comes out in printer pixels
    // and matches the canvas.
    font.SetPixelsPerInch(fPrinter.Printer().Canvas()->Font()->PixelsPerInch());
    font.Assign(fEdit.SelAttributes());
    CharAttributes attributes{font.Name(), font.Height(), font.Color(), font.Style()};
    return fCache.emplace(position, attributes).first->second;
  }

  void UseFont(const CharAttributes& a) {
    TFont* font = fPrinter.Printer().Canvas()->Font();
    font->SetName(a.name);
    font->SetHeight(a.height);
    font->SetColor(a.color);
    font->SetStyle(a.style);
  }

  // The run's attributes when every character has the same, else none.
  std::optional<CharAttributes> Uniform(const RichRun& run) {
    if (run.positions.empty()) {
      // An empty run, such as a blank line, takes the attributes at LineStart, so it still gets a
      // font and a line height.
      return AttributesAt(fPrinter.LineStart());
    }
    const CharAttributes first = AttributesAt(run.positions.front());
    for (int position : run.positions) {
      if (!(AttributesAt(position) == first)) {
        return std::nullopt;
      }
    }
    return first;
  }

  int WidthOf(const std::string& text) {
    TCanvas* canvas = fPrinter.Printer().Canvas();
    try {
      // The overhang of slanted or emboldened glyphs is added to the measured width.
      return canvas->TextWidth(text) + canvas->TextMetrics().tmOverhang;
    } catch (const EPrinter&) {
      // a printer that cannot measure gives the text no width
      return 0;
    }
  }

  int Measure(const RichRun& run) {
    // A uniform run is measured in one call. A mixed run is measured character by character, each
    // character in its own font, and the widths are summed.
    if (std::optional<CharAttributes> uniform = Uniform(run)) {
      UseFont(*uniform);
      return WidthOf(run.text);
    }
    int width = 0;
    ForEachCharacter(run, [&](std::size_t i, const std::string& ch) {
      UseFont(AttributesAt(run.positions[i]));
      width += WidthOf(ch);
    });
    return width;
  }

  template <class F>
  static void ForEachCharacter(const RichRun& run, F f) {
    for (std::size_t i = 0; i < run.text.size();) {
      char32_t ch = 0;
      // DecodeChar gives the byte length of the character, so a multi-byte character stays whole
      // and i stays an index into positions.
      const std::size_t length = plat::DecodeChar(run.text, i, ch);
      f(i, run.text.substr(i, length));
      i += length;
    }
  }

  RichRun Fit(const RichRun& run, int width) {
    const std::string fitted = TRichPrinter::FitText(
        run.text, width, [&](const std::string& prefix) { return Measure(run.Slice(0, prefix.size())); });
    return run.Slice(0, fitted.size());
  }

  void Wrap(RichRun run) {
    const int width = fPrinter.PrintableWidth();
    while (!run.text.empty()) {
      RichRun piece = Fit(run, width);
      std::size_t consumed = piece.text.size();
      // Example: "hello world" where "hello w" fits. The next byte, 'o', is not a blank, so the
      // piece is cut back to "hello " and 6 bytes are consumed. Had the fit ended at "hello", the
      // following blank would be consumed but not printed.
      if (piece.text.size() < run.text.size()) {
        if (IsBlankOrControl(run.text[piece.text.size()])) {
          ++consumed;  // the blank at the wrap point goes with this line
        } else {
          piece = run.Slice(0, TRichPrinter::CutAtLastBlank(piece.text).size());
          consumed = piece.text.size();
        }
      }
      fPrinter.fLineStart = piece.positions.empty() ? fPrinter.fLineStart : piece.positions.front();
      PrintLine(piece);
      run = run.Slice(consumed, std::string::npos);
    }
  }

  void PrintLine(RichRun run) {
    fPrinter.fCursorX = 0;
    // The page break comes before the position is taken, so top uses the new page's cursor.
    if (fPrinter.fCursorY + fPrinter.fLineHeight >= fPrinter.PrintableHeight()) {
      fPrinter.NewPage();
    }
    TCanvas* canvas = fPrinter.Printer().Canvas();
    const int left = fPrinter.LeftOffset();
    const int top = fPrinter.TopOffset() + fPrinter.fCursorY;
    if (std::optional<CharAttributes> uniform = Uniform(run)) {
      UseFont(*uniform);
      // The line height follows this line's font, so larger text gets a taller line.
      fPrinter.RecomputeLineHeight();
      // Trailing blanks are dropped only from what is drawn. They were already counted when
      // fitting the line.
      while (!run.text.empty() && IsBlankOrControl(run.text.back())) {
        run.text.pop_back();
      }
      fPrinter.Drawing([&] { canvas->TextOut(left + fPrinter.fCursorX, top, run.text); });
    } else {
      PrintMixed(run, left, top);
    }
    fPrinter.NewLine();
  }

  // Characters of several attributes on one baseline, the line as high as its largest font needs.
  void PrintMixed(const RichRun& run, int left, int top) {
    TCanvas* canvas = fPrinter.Printer().Canvas();
    const CharAttributes* largest = nullptr;
    for (int position : run.positions) {
      const CharAttributes& a = AttributesAt(position);
      // Heights are compared by absolute value because a font height may be negative.
      if (largest == nullptr || std::abs(a.height) > std::abs(largest->height)) {
        largest = &a;
      }
    }
    UseFont(*largest);
    fPrinter.RecomputeLineHeight();
    int x = left;
    ForEachCharacter(run, [&](std::size_t i, const std::string& ch) {
      UseFont(AttributesAt(run.positions[i]));
      const int width = WidthOf(ch);
      // Bytes below 32 are neither drawn nor advanced over, so they take no room on the line.
      if (static_cast<unsigned char>(ch[0]) >= 32) {
        fPrinter.Drawing([&] {
          const int ascent = canvas->TextMetrics().tmAscent;
          // Each character is lowered by the line's ascent minus its own ascent, so all characters
          // share one baseline. With a line ascent of 80 and a character ascent of 40, the
          // character is drawn 40 pixels lower.
          canvas->TextOut(x, top + fPrinter.fLineAscent - ascent, ch);
        });
        x += width;
      }
    });
  }

  TRichPrinter& fPrinter;
  TSRichEdit& fEdit;
  // PrintMixed keeps a pointer into this cache, which is valid because std::map never moves its
  // elements.
  std::map<int, CharAttributes> fCache;
};

void TRichPrinter::PrintRichText(const std::string& paragraph) {
  // fLineStart holds the paragraph's first edit position, which PrintRichEdit sets.
  RichTextPrinter(*this, *fSourceEdit).PrintParagraph(paragraph, fLineStart);
}

// ---- Plain lines ------------------------------------------------------------------------------------

void TRichPrinter::PrintPlainLine(const std::string& line) {
  const std::string text = ExpandTabs(line);
  TCanvas* canvas = fDevice->Canvas();
  int width = 0;
  try {
    width = canvas->TextWidth(text);
  } catch (const EPrinter&) {
    // a printer that cannot measure gives the text no width
    width = 0;
  }
  // A line that is too wide is wrapped at blanks, or cut to its longest fitting prefix when
  // WordWrap is off.
  if (width > PrintableWidth()) {
    if (fWordWrap) {
      WrapPlain(text);
    } else {
      EmitPlainLine(
          FitText(text, PrintableWidth(), [canvas](const std::string& s) { return canvas->TextWidth(s); }));
    }
    return;
  }
  EmitPlainLine(text);
}

void TRichPrinter::EmitPlainLine(const std::string& text) {
  fCursorX = 0;
  if (fCursorY + fLineHeight >= PrintableHeight()) {
    NewPage();
  }
  TCanvas* canvas = fDevice->Canvas();
  const int x = LeftOffset() + fCursorX;
  const int y = TopOffset() + fCursorY;
  Drawing([&] { canvas->TextOut(x, y, text); });
  NewLine();
}

void TRichPrinter::WrapPlain(std::string text) {
  TCanvas* canvas = fDevice->Canvas();
  auto measure = [canvas](const std::string& s) {
    try {
      return canvas->TextWidth(s);
    } catch (const EPrinter&) {
      // a printer that cannot measure gives the text no width
      return 0;
    }
  };
  // The split follows the rich wrap: a blank at the break point is consumed unprinted, otherwise
  // the piece is cut back after its last blank. A word with no blank is cut where it stops
  // fitting.
  while (!text.empty()) {
    std::string piece = FitText(text, PrintableWidth(), measure);
    std::size_t consumed = piece.size();
    if (piece.size() < text.size()) {
      if (IsBlankOrControl(text[piece.size()])) {
        ++consumed;
      } else {
        piece = CutAtLastBlank(piece);
        consumed = piece.size();
      }
    }
    EmitPlainLine(piece);
    text.erase(0, consumed);
  }
}

void TRichPrinter::RestoreBodyFont() {
  if (fBodyFont != nullptr) {
    fDevice->Canvas()->Font()->Assign(fBodyFont.get());
    RecomputeLineHeight();
  }
}

// ---- The whole edit ---------------------------------------------------------------------------------

void TRichPrinter::PrintRichEdit(TSRichEdit* edit, int firstPage) {
  fFirstPage = firstPage;
  // The font is cleared first, so a page started during BeginJob does not apply the previous job's
  // body font.
  fBodyFont.reset();
  try {
    BeginJob();
    fSourceEdit = edit;
    TStrings& lines = *edit->Lines();
    if (fPlainText) {
      // The whole plain job uses the font of the first line's characters, read by selecting that
      // line. An empty edit selects nothing.
      edit->SetCaretLine(0);
      edit->SetSelLength(lines.Count() > 0 ? static_cast<int>(lines[0].size()) : 0);
      fBodyFont = std::make_unique<TFont>();
      fBodyFont->SetPixelsPerInch(fDevice->Canvas()->Font()->PixelsPerInch());
      fBodyFont->Assign(edit->SelAttributes());
      RestoreBodyFont();
      for (int i = 0; i < lines.Count(); ++i) {
        PrintPlainLine(lines[i]);
      }
    } else {
      fLineStart = 0;
      int offset = 0;
      std::string buffer;
      for (int i = 0; i < lines.Count(); ++i) {
        const int length = static_cast<int>(lines[i].size());
        edit->SetSelStart(offset);
        // Two extra bytes show whether CR, LF or CR LF follows the line. Without a break, the line
        // is reselected at its own length and stays in the same paragraph.
        edit->SetSelLength(length + 2);
        std::string selected = edit->SelText();
        const bool paragraphEnd = !selected.empty() && (selected.back() == '\n' || selected.back() == '\r');
        if (!paragraphEnd) {
          edit->SetSelLength(length);
          selected = edit->SelText();
        }
        buffer += selected;
        // The offset counts the break bytes too, so it stays the edit position at which the next
        // line starts.
        offset += static_cast<int>(selected.size());
        // The last line flushes the buffer even without a break.
        if (paragraphEnd || i == lines.Count() - 1) {
          PrintRichText(buffer);
          fLineStart = offset;
          buffer.clear();
        }
      }
      // Every attribute read moved the edit's selection, so it is put back at the start.
      edit->SetSelStart(0);
      edit->SetSelLength(0);
    }
    EndJob();
  } catch (...) {
    // The font is cleared here because Fail passes the error on, so the last line is not reached.
    fBodyFont.reset();
    Fail(std::current_exception());
  }
  fBodyFont.reset();
}
