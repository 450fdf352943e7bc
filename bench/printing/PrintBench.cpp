// What printing a long text costs: a script of LINES lines printed through TPrinter and its canvas to a PDF
// file, line by line as the rich-text printer prints plain text (each line measured against the printable
// width, drawn at the cursor, a new page when the next line would not fit). Prints the job's time (from
// BeginDoc to the written file), the pages and the file's size, the same for half the lines (a cost that
// grows faster than the text shows in the ratio), and how many lines pdftotext reads back.
//
//   bench_printing [LINES [COPY.pdf]]     (default 10000; needs pdftotext from poppler-utils; the document
//                                          is copied to COPY.pdf when given)
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/controls/Printers.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> ScriptLines(int count) {
  static const char* const kLines[] = {
      "; ******* Transfer of the daily reports, part %d",
      "HOST=\"ftp.example.org\"",
      "CONNECT",
      "   GET \"/pub/reports/report%d.txt\" \"/home/user/reports/report%d.txt\"",
      "IF SUCCESS THEN",
      "      LOCAL-COPY \"/home/user/report%d.txt\" \"/archive/%d.txt\"",
      "ENDIF",
      ":label%d",
  };
  std::vector<std::string> lines;
  char buffer[200];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buffer, sizeof buffer, kLines[i % 8], i, i, i);
    lines.push_back(std::string(buffer) + " #" + std::to_string(i));
  }
  return lines;
}

struct Figures {
  double seconds = 0;
  int pages = 0;
  long long bytes = 0;
  int tooWide = 0;
};

Figures PrintLines(const std::vector<std::string>& lines, const std::string& path) {
  TPrinter printer;
  printer.SetOutputFile(path);
  printer.SetTitle("Benchmark script");
  TPrinterCanvas* canvas = printer.Canvas();
  Figures f;
  auto start = Clock::now();
  printer.BeginDoc();
  canvas->Font()->SetName("Courier New");
  canvas->Font()->SetSize(10);
  const TEXTMETRIC tm = canvas->TextMetrics();
  const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
  const int left = 600, top = 600, width = printer.PageWidth() - 1000, bottom = printer.PageHeight() - 500;
  int y = top;
  for (const std::string& line : lines) {
    if (y + lineHeight >= bottom) {
      printer.NewPage();
      y = top;
    }
    if (canvas->TextWidth(line) > width) {
      ++f.tooWide;  // the rich-text printer would wrap it; these lines are chosen to fit
    }
    canvas->TextOut(left, y, line);
    y += lineHeight;
  }
  printer.EndDoc();
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.pages = printer.PageNumber();
  struct stat st;
  f.bytes = stat(path.c_str(), &st) == 0 ? st.st_size : -1;
  return f;
}

// The lines of the text pdftotext reads from the file that are exactly lines printed.
int LinesReadBack(const std::string& path, const std::vector<std::string>& lines) {
  std::string command = "pdftotext -layout '" + path + "' -";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    return -1;
  }
  std::string text;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    text.append(buffer, n);
  }
  if (pclose(pipe) != 0) {
    return -1;
  }
  // Leading blanks become layout, not text: lines compare without them.
  auto trimmed = [](const std::string& line) {
    std::size_t start = line.find_first_not_of(" \f");
    return start == std::string::npos ? std::string()
                                      : line.substr(start, line.find_last_not_of(' ') - start + 1);
  };
  std::set<std::string> printed;
  for (const std::string& line : lines) {
    printed.insert(trimmed(line));
  }
  std::set<std::string> found;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (std::string t = trimmed(line); printed.count(t)) {
      found.insert(t);
    }
  }
  return static_cast<int>(found.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
  plat::SetFontAliasFile(FONT_ALIAS_FILE);
  char folder[] = "/tmp/bench-printing-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  // The PDF entry, on A4, whatever printers this machine has.
  setenv("CUPS_SERVER", (std::string(folder) + "/no-scheduler").c_str(), 1);
  setenv("PAPERSIZE", "a4", 1);
  std::vector<std::string> lines = ScriptLines(count);
  std::vector<std::string> half(lines.begin(), lines.begin() + count / 2);
  const std::string halfPath = std::string(folder) + "/half.pdf";
  const std::string path = std::string(folder) + "/full.pdf";
  PrintLines(half, halfPath);  // warms the faces up
  Figures h = PrintLines(half, halfPath);
  Figures f = PrintLines(lines, path);
  int readBack = LinesReadBack(path, lines);
  if (f.tooWide > 0) {
    std::printf("%d lines were wider than the page\n", f.tooWide);
  }
  std::printf("printing %d lines to PDF: %.3f s (target under 2 s), %d pages, %lld bytes, %.1f us per line\n",
              count, f.seconds, f.pages, f.bytes, f.seconds * 1e6 / count);
  std::printf("printing %d lines to PDF: %.3f s, %d pages, %lld bytes\n", count / 2, h.seconds, h.pages,
              h.bytes);
  std::printf("time ratio %d / %d lines: %.2f\n", count, count / 2,
              h.seconds > 0 ? f.seconds / h.seconds : 0.0);
  std::printf("pdftotext read back %d of %d lines\n", readBack, count);
  if (argc > 2) {
    std::string copy = std::string("cp '") + path + "' '" + argv[2] + "'";
    if (std::system(copy.c_str()) != 0) {
      std::fprintf(stderr, "cannot copy the document to %s\n", argv[2]);
    }
  }
  unlink(path.c_str());
  unlink(halfPath.c_str());
  rmdir(folder);
  return readBack == count ? 0 : 1;
}
