/*
 * Test doubles for the editor core. FakeWorkbench holds the text as lines, with a parallel vector
 * of per-character formats, and a selection measured in flat positions where each line break
 * counts as two characters. Locate and LineStart convert between flat positions and (line,
 * column), and ReplaceSelection, the format setters and the clipboard all go through them. Runs
 * turns a line's formats into compact strings for tests to compare. FakeUi, FakeLauncher and
 * FakeShell answer from queued or preset answers and record each call, while FakeShell also copies
 * files and writes Send-To desktop entries on disk.
 */
#include "tests/editor/EditorFakes.h"

#include <algorithm>
#include <filesystem>

#include "framework/rtl/Exception.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/DesktopEntry.h"

namespace editortest {

namespace fs = std::filesystem;

// --- FakeWorkbench ---

std::string FakeWorkbench::Line(int index) const {
  // An index out of range gives an empty string instead of throwing.
  return index >= 0 && index < LineCount() ? fLines[static_cast<std::size_t>(index)] : std::string();
}

void FakeWorkbench::SetLines(const std::vector<std::string>& lines) {
  // An empty list still makes one empty line, so LineCount() - 1 stays a valid index for
  // SetCaretLine, SelectAll and Locate.
  fLines = lines.empty() ? std::vector<std::string>{""} : lines;
  fFormats.clear();
  for (const std::string& line : fLines) {
    fFormats.emplace_back(line.size());
  }
  fSelStart = 0;
  fSelLength = 0;
  Changed();
}

void FakeWorkbench::SetLine(int index, const std::string& text) {
  auto& line = fLines.at(static_cast<std::size_t>(index));
  line = text;
  // A replaced line loses its colours, and the caret moves to its end.
  fFormats[static_cast<std::size_t>(index)].assign(text.size(), CharFormat{});
  fSelStart = LineStart(index) + static_cast<int>(text.size());
  fSelLength = 0;
  Changed();
}

int FakeWorkbench::LineStart(int index) const {
  int position = 0;
  for (int i = 0; i < index && i < LineCount(); ++i) {
    position += static_cast<int>(fLines[static_cast<std::size_t>(i)].size()) + 2;
  }
  return position;
}

// The end of a line (start + size) still maps to that line. With "ab" and "c", position 2 gives
// (0,2), and position 3, inside the break, gives (1,0). Positions past the text are clamped to the
// end of the last line, and {0,0} is returned only when there are no lines.
std::pair<int, int> FakeWorkbench::Locate(int position) const {
  int start = 0;
  for (int i = 0; i < LineCount(); ++i) {
    const int size = static_cast<int>(fLines[static_cast<std::size_t>(i)].size());
    if (position <= start + size || i == LineCount() - 1) {
      return {i, std::clamp(position - start, 0, size)};
    }
    start += size + 2;
  }
  return {0, 0};
}

int FakeWorkbench::CaretLine() const {
  return Locate(fSelStart).first;
}

void FakeWorkbench::SetCaretLine(int index) {
  fSelStart = LineStart(std::clamp(index, 0, LineCount() - 1));
  fSelLength = 0;
}

void FakeWorkbench::SetSelStart(int position) {
  // Going through Locate moves a position that falls inside a break to the start of the next line.
  const auto [line, column] = Locate(std::max(position, 0));
  fSelStart = LineStart(line) + column;
  fSelLength = 0;
}

void FakeWorkbench::SelectInLine(int index, int column, int length) {
  const int size = static_cast<int>(Line(index).size());
  column = std::clamp(column, 0, size);
  fSelStart = LineStart(index) + column;
  // The length is clamped to the end of the line, so this selection never crosses a line break.
  fSelLength = std::clamp(length, 0, size - column);
}

void FakeWorkbench::ReplaceSelection(const std::string& text) {
  // Both ends are found first, because the erase and insert below change the line indexes.
  auto [line, column] = Locate(fSelStart);
  auto [endLine, endColumn] = Locate(fSelStart + fSelLength);
  auto& first = fLines[static_cast<std::size_t>(line)];
  const std::string tail =
      fLines[static_cast<std::size_t>(endLine)].substr(static_cast<std::size_t>(endColumn));
  std::vector<CharFormat> tailFormats(fFormats[static_cast<std::size_t>(endLine)].begin() + endColumn,
                                      fFormats[static_cast<std::size_t>(endLine)].end());
  // Inserted characters take the format of the character before the caret, so typing right after a
  // keyword extends its colour. At column 0 they get the default format.
  const CharFormat inherited =
      column > 0 ? fFormats[static_cast<std::size_t>(line)][column - 1] : CharFormat{};
  first.resize(static_cast<std::size_t>(column));
  fFormats[static_cast<std::size_t>(line)].resize(static_cast<std::size_t>(column));
  // Lines after the first, up to the end of the selection, are removed. The part after the
  // selection is added back from `tail`.
  fLines.erase(fLines.begin() + line + 1, fLines.begin() + endLine + 1);
  fFormats.erase(fFormats.begin() + line + 1, fFormats.begin() + endLine + 1);
  // The inserted text, split at CR LF, LF or a lone CR.
  int current = line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      fLines.insert(fLines.begin() + current + 1, std::string());
      fFormats.insert(fFormats.begin() + current + 1, std::vector<CharFormat>());
      ++current;
      continue;
    }
    fLines[static_cast<std::size_t>(current)] += c;
    fFormats[static_cast<std::size_t>(current)].push_back(inherited);
  }
  // The caret goes at the end of the inserted text, before the restored tail.
  const int caret = LineStart(current) + static_cast<int>(fLines[static_cast<std::size_t>(current)].size());
  fLines[static_cast<std::size_t>(current)] += tail;
  auto& formats = fFormats[static_cast<std::size_t>(current)];
  formats.insert(formats.end(), tailFormats.begin(), tailFormats.end());
  fSelStart = caret;
  fSelLength = 0;
  Changed();
}

void FakeWorkbench::ApplyToSelection(const std::function<void(CharFormat&)>& change) {
  for (int p = fSelStart; p < fSelStart + fSelLength; ++p) {
    const auto [line, column] = Locate(p);
    // Of a break's two positions, the first has column == size and the second fails the LineStart
    // check, so breaks never receive a format.
    if (LineStart(line) + column == p && column < static_cast<int>(Line(line).size())) {
      change(fFormats[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)]);
    }
  }
}

void FakeWorkbench::SetSelColour(InkColour colour) {
  ApplyToSelection([colour](CharFormat& f) { f.colour = colour; });
}

void FakeWorkbench::SetSelBold(bool bold) {
  ApplyToSelection([bold](CharFormat& f) { f.bold = bold; });
}

void FakeWorkbench::CopyToClipboard() {
  std::string text;
  for (int p = fSelStart; p < fSelStart + fSelLength; ++p) {
    const auto [line, column] = Locate(p);
    if (LineStart(line) + column != p) {
      continue;
    }
    // Only the first position of a break is copied, as '\n', so copied text uses LF even though
    // positions count two per break.
    text +=
        column < static_cast<int>(Line(line).size()) ? Line(line)[static_cast<std::size_t>(column)] : '\n';
  }
  fClipboard = text;
}

void FakeWorkbench::CutToClipboard() {
  CopyToClipboard();
  ReplaceSelection("");
}

void FakeWorkbench::SelectAll() {
  fSelStart = 0;
  // The length runs from 0 to the end of the last line, with breaks counted as two.
  fSelLength = LineStart(LineCount() - 1) + static_cast<int>(fLines.back().size());
}

void FakeWorkbench::Changed() {
  if (fOnChange) {
    fOnChange();
  }
}

std::string FakeWorkbench::Runs(int line) const {
  std::string out;
  const auto& formats = fFormats.at(static_cast<std::size_t>(line));
  for (std::size_t i = 0; i < formats.size();) {
    std::size_t j = i;
    // Consecutive characters with equal formats are merged into one run. Colours other than the
    // three known ones show as '?', and an empty line gives "".
    while (j < formats.size() && formats[j] == formats[i]) {
      ++j;
    }
    const CharFormat f = formats[i];
    const char colour = f.colour == kInkBlue         ? 'B'
                        : f.colour == kInkRed        ? 'R'
                        : f.colour == kInkWindowText ? 'K'
                                                     : '?';
    if (!out.empty()) {
      out += ' ';
    }
    out += colour;
    if (f.bold) {
      out += '*';
    }
    out += std::to_string(j - i);
    i = j;
  }
  return out;
}

// --- FakeUi ---

bool FakeUi::Confirm(const std::string& text, ConfirmButtons /*buttons*/) {
  questions.push_back(text);
  // When no answers are queued, the fake declines.
  if (confirmAnswers.empty()) {
    return false;
  }
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

void FakeUi::RefreshList() {
  listed.clear();
  std::error_code ec;
  // The error_code overloads make a missing folder give an empty list instead of an exception.
  for (const auto& entry : fs::directory_iterator(fListFolder, ec)) {
    if (entry.is_regular_file(ec) && SameText(entry.path().extension().string(), ".ftp")) {
      listed.push_back(entry.path().string());
    }
  }
  std::sort(listed.begin(), listed.end());
  // A selection whose file has gone is cleared, without calling onSelectionChange.
  if (std::find(listed.begin(), listed.end(), selected) == listed.end()) {
    selected.clear();
  }
}

void FakeUi::SelectListFile(const std::string& path) {
  const bool listedPath = std::find(listed.begin(), listed.end(), path) != listed.end();
  const std::string before = selected;
  selected = listedPath ? path : std::string();
  // The callback fires only on a real change. Selecting an unlisted path clears the selection.
  if (selected != before && onSelectionChange) {
    onSelectionChange();
  }
}

bool FakeUi::ExecuteSaveDialog(std::string& fileName) {
  // An empty entry in the queue means the dialog was cancelled, and that entry is used up like any
  // other.
  if (saveAnswers.empty() || !saveAnswers.front()) {
    if (!saveAnswers.empty()) {
      saveAnswers.pop_front();
    }
    return false;
  }
  fileName = *saveAnswers.front();
  saveAnswers.pop_front();
  return true;
}

bool FakeUi::ExecuteProgramSaveDialog(const std::string& initialDir, std::string& fileName) {
  // The dialog records the folder and the proposed name before the queued answer replaces the
  // name.
  programDialogDir = initialDir;
  programDialogName = fileName;
  return ExecuteSaveDialog(fileName);
}

bool FakeUi::AskSendToDescription(std::string& description) {
  // An empty queued entry, or no entry at all, means the description prompt was cancelled.
  if (descriptionAnswers.empty() || !descriptionAnswers.front()) {
    if (!descriptionAnswers.empty()) {
      descriptionAnswers.pop_front();
    }
    return false;
  }
  description = *descriptionAnswers.front();
  descriptionAnswers.pop_front();
  return true;
}

void FakeUi::ShowInsertList(InsertList list, int x, int y) {
  popups.push_back(std::to_string(static_cast<int>(list)) + " " + std::to_string(x) + " " +
                   std::to_string(y));
}

// --- FakeLauncher ---

bool FakeLauncher::StartRunner(const std::string& runner, const std::string& script) {
  // onRun runs before this run is recorded, so it sees only the earlier runs.
  if (onRun) {
    onRun();
  }
  runs.push_back({runner, script});
  return true;
}

bool FakeLauncher::OpenTextFile(const std::string& path) {
  // With hasViewer false, the launcher behaves as if no viewer could open the file.
  if (!hasViewer) {
    return false;
  }
  opened.push_back(path);
  return true;
}

// --- FakeShell ---

bool FakeShell::CopyEngine(const std::string& source, const std::string& target) {
  std::error_code ec;
  // An existing target counts as a failure unless `overwrite` is set. The copy succeeds only with
  // no error code.
  if (fs::exists(target, ec) && !overwrite) {
    return false;
  }
  return fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) && !ec;
}

void FakeShell::WriteSendToItem(const SendToItem& item) {
  plat::DesktopEntry entry;
  entry.Set("Type", "Application");
  entry.Set("Name", item.name);
  entry.Set("Comment", item.comment);
  entry.Set("Exec", plat::JoinExecLine({item.target}) + " %F");
  entry.Set("Path", item.workingDir);
  entry.Set("MimeType", "application/octet-stream;");
  entry.Set("NoDisplay", "true");
  const std::string folder = SendToFolder();
  fs::create_directories(folder);
  // A failed write throws, so callers see the error as an exception.
  if (plat::WriteDesktopEntry(folder + "/" + item.name + ".desktop", entry) != plat::DesktopEntryResult::Ok) {
    throw Exception("Cannot write the Send-To item " + item.name);
  }
}

void FakeShell::RegisterFileType(const std::string& extension, const std::string& typeName,
                                 const std::string& description, const std::string& command,
                                 const std::string& iconPath) {
  registrations.push_back({extension, typeName, description, command, iconPath});
  // Every call is recorded, and only when registerForReal is set is it also passed on to the real
  // shell integration.
  if (registerForReal) {
    DesktopShellIntegration::RegisterFileType(extension, typeName, description, command, iconPath);
  }
}

}  // namespace editortest
