// What the script workbench asks of the rich edit, on the headless backend:
//  - loading a generated script (keywords, comments, labels, indented lines) through Lines.Assign and
//    colouring every line the way the editor does it: the caret to the line's start, the keyword span
//    selected and made blue and bold, the rest of the line selected and made window text and regular, the
//    caret put back, with painting off and on around each line inside an outer off and on; for 10,000 and
//    20,000 lines, and the ratio of the two;
//  - one Page Down with its repaint;
//  - one typed key on line 9,999 with that line coloured again and repainted;
//  - the memory the rich edit holds for the loaded and coloured script beyond its text, per line (heap in
//    use after the load and colouring less before, less the text's bytes).
//
//   bench_richedit [LINES]     (default 10000; the second run takes twice as many)
//
// Times are wall-clock; the processor time of the process follows in brackets, which tells more on a
// machine shared with other work.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/RichEdit.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall-clock and processor milliseconds, and the heap the step left in use.
struct Time {
  double wall = 0;
  double cpu = 0;
  double heapBytes = 0;
};

double HeapInUse() {
  return static_cast<double>(mallinfo2().uordblks);
}

// Keywords with the number of characters the colouring paints.
struct Keyword {
  const char* prefix;
  int coloured;
};
const Keyword kKeywords[] = {{"HOST=", 4},       {"USER=", 4},       {"PASSWORD=", 8},   {"TIMEOUT=", 7},
                             {"CONNECT", 7},     {"DISCONNECT", 10}, {"GET ", 3},        {"SEND ", 4},
                             {"GETIFNEWER", 10}, {"REMOTE-CD", 9},   {"LOCAL-COPY", 10}, {"IF", 2},
                             {"GOTO", 4},        {"ENDIF", 5},       {"LET", 3},         {"MESSAGE", 7},
                             {"DIAL", 4},        {"HANGUP", 6},      {"ASCII", 5},       {"BINARY", 6}};

std::vector<std::string> Script(int lines) {
  static const char* const kLines[] = {
      "; ******* a comment line about what follows",
      "Host=\"ftp.example.org\"",
      "User=\"anonymous\"",
      ":retry",
      "connect",
      "   remote-cd \"/pub/files\"",
      "   get \"report.txt\" \"/tmp/report.txt\"",
      "   if remote-exists(\"/pub/flag\") then",
      "      goto \"retry\"",
      "   endif",
      "let counter=\"1\"",
      "",
      "   send \"/tmp/upload.dat\" \"upload.dat\"",
      "disconnect",
      "plain words that are no command at all",
  };
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    out.push_back(kLines[i % std::size(kLines)]);
  }
  return out;
}

std::string TrimUpper(const std::string& s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') {
    ++a;
  }
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') {
    --b;
  }
  std::string u = s.substr(a, b - a);
  std::transform(u.begin(), u.end(), u.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return u;
}

void Redraw(TRichEdit* edit, bool on) {
  plat::SendMessage(edit->Handle(), WM_SETREDRAW, on ? 1 : 0, 0);
}

int LineIndex(TRichEdit* edit, int line) {
  return static_cast<int>(
      plat::SendMessage(edit->Handle(), plat::EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

void SetCaretLine(TRichEdit* edit, int line) {
  line = std::clamp(line, 0, std::max(0, edit->Lines()->Count() - 1));
  edit->SetSelLength(0);
  edit->SetSelStart(LineIndex(edit, line));
}

int CaretLine(TRichEdit* edit) {
  return static_cast<int>(
      plat::SendMessage(edit->Handle(), plat::EM_LINEFROMCHAR, static_cast<WPARAM>(edit->SelStart()), 0));
}

// The editor's colouring of one line, by the caret's line.
void ColourLine(TRichEdit* edit, int index) {
  const std::string line = edit->Lines()->Strings(index);
  const std::string u = TrimUpper(line);
  if (u.empty()) {
    return;
  }
  int span = 0;
  const bool comment = u[0] == ';';
  if (u[0] == ':') {
    span = static_cast<int>(u.size());
  } else if (!comment) {
    for (const Keyword& k : kKeywords) {
      if (u.compare(0, std::char_traits<char>::length(k.prefix), k.prefix) == 0) {
        span = k.coloured;
        break;
      }
    }
    if (span == 0) {
      return;
    }
  }
  Redraw(edit, false);
  const int caret = edit->SelStart();
  const int start = LineIndex(edit, index);
  TTextAttributes* attributes = edit->SelAttributes();
  if (comment) {
    edit->SetSelStart(start);
    edit->SetSelLength(static_cast<int>(line.size()));
    attributes->SetColor(clRed);
  } else {
    const int first = start + static_cast<int>(line.find_first_not_of(" \t"));
    edit->SetSelStart(first);
    edit->SetSelLength(span);
    attributes->SetColor(clBlue);
    attributes->SetStyle(TFontStyles{fsBold});
    edit->SetSelStart(first + span);
    edit->SetSelLength(start + static_cast<int>(line.size()) - first - span);
    attributes->SetColor(clWindowText);
    attributes->SetStyle(TFontStyles{});
  }
  edit->SetSelLength(0);
  edit->SetSelStart(caret);
  Redraw(edit, true);
}

TRichEdit* NewWorkbench(TForm* form) {
  auto* edit = new TRichEdit(form);
  edit->SetParent(form);
  edit->SetAlign(alClient);
  edit->SetScrollBars(ssBoth);
  edit->SetHideSelection(false);
  edit->SetColor(static_cast<TColor>(RGB(236, 251, 255)));
  edit->Font()->SetName("Courier New");
  edit->Font()->SetHeight(-13);
  return edit;
}

// Loads and colours a script of `lines` lines; answers the time it took, painting included.
Time LoadAndColour(TForm* form, int lines, TRichEdit** kept) {
  TStringList script;
  for (const std::string& line : Script(lines)) {
    script.Add(line);
  }
  const double heap = HeapInUse();
  TRichEdit* edit = NewWorkbench(form);
  plat::UpdateAllWindows();
  const auto start = Clock::now();
  const double cpu = CpuMs();
  Redraw(edit, false);
  edit->Lines()->Assign(script);
  for (int i = 0; i < edit->Lines()->Count(); ++i) {
    SetCaretLine(edit, i);
    ColourLine(edit, i);
  }
  SetCaretLine(edit, 0);
  Redraw(edit, true);
  plat::UpdateAllWindows();
  const Time took{Ms(start), CpuMs() - cpu, HeapInUse() - heap};
  if (kept != nullptr) {
    *kept = edit;
  } else {
    edit->Free();
  }
  return took;
}

struct Spread {
  double mean = 0;
  double worst = 0;
  double cpuMean = 0;
};

template <class Step>
Spread Repeat(int times, Step step) {
  Spread s;
  for (int i = 0; i < times; ++i) {
    const auto start = Clock::now();
    const double cpu = CpuMs();
    step(i);
    plat::UpdateAllWindows();
    const double ms = Ms(start);
    s.cpuMean += (CpuMs() - cpu) / times;
    s.mean += ms / times;
    s.worst = std::max(s.worst, ms);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
  setenv("VANTOREL_DISPLAY", "headless", 1);
#ifdef RICHEDIT_BENCH_FONTS
  plat::SetFontAliasFile(RICHEDIT_BENCH_FONTS);
#endif
  plat::InitHeadlessDisplay();
  Application->Initialize();
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 800, 600);
  form->Show();

  LoadAndColour(form, lines, nullptr);  // warms the font caches
  TRichEdit* edit = nullptr;
  const Time single = LoadAndColour(form, lines, &edit);
  const Time twice = LoadAndColour(form, 2 * lines, nullptr);

  edit->SetFocus();
  SetCaretLine(edit, 0);
  plat::UpdateAllWindows();
  HWND h = edit->Handle();
  const Spread page = Repeat(20, [h](int) { plat::SendMessage(h, WM_KEYDOWN, VK_NEXT, 0); });

  const int target = std::min(lines - 1, 9998);
  SetCaretLine(edit, target);
  edit->SetSelStart(LineIndex(edit, target) + 6);
  edit->OnChange = [edit](TObject*) { ColourLine(edit, CaretLine(edit)); };
  plat::UpdateAllWindows();
  const Spread key =
      Repeat(20, [h](int i) { plat::SendMessage(h, WM_CHAR, static_cast<WPARAM>('a' + i), 0); });

  std::printf("rich edit, headless, Courier New 13 px, 800 x 600 window; ms wall (ms processor)\n");
  std::printf("  load + colour %6d lines: %8.1f (%.1f)  target under 200 for 10000\n", lines, single.wall,
              single.cpu);
  std::printf("  load + colour %6d lines: %8.1f (%.1f)\n", 2 * lines, twice.wall, twice.cpu);
  std::printf("  ratio %d / %d lines:      %8.2f (%.2f)  target under 2.2\n", 2 * lines, lines,
              twice.wall / single.wall, twice.cpu / single.cpu);
  std::printf("  Page Down with repaint:     %8.2f (%.2f) mean, %.2f worst of 20  target under 16\n",
              page.mean, page.cpuMean, page.worst);
  std::printf(
      "  key on line %d, coloured and repainted: %.2f (%.2f) mean, %.2f worst of 20  target under 16\n",
      target + 1, key.mean, key.cpuMean, key.worst);
  double textBytes = 0;
  for (const std::string& line : Script(lines)) {
    textBytes += static_cast<double>(line.size() + 2);
  }
  std::printf(
      "  memory of %d lines: %.1f MiB for %.1f MiB of text, %.0f bytes per line beyond the text"
      "  target at most 100\n",
      lines, single.heapBytes / (1 << 20), textBytes / (1 << 20), (single.heapBytes - textBytes) / lines);
  return 0;
}
