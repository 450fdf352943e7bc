// The editor core's workbench over the window's rich edit: lines, caret and selection, the selection's
// colour and boldness, counted suspension of repainting, the change event and the clipboard, all handed
// to the TSRichEdit it is made for (which outlives it). The text's bytes pass through unchanged.
//
// The rich edit keeps a final line break out of its lines: SetLines ends every line with CR LF, so Lines
// gives back exactly the lines set, an empty last line included.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/extras/TRECode.h"
#include "editor/core/Workbench.h"

class RichEditWorkbench : public Workbench {
 public:
  explicit RichEditWorkbench(TSRichEdit& edit) : fEdit(edit) {}
  ~RichEditWorkbench() override;
  RichEditWorkbench(const RichEditWorkbench&) = delete;
  RichEditWorkbench& operator=(const RichEditWorkbench&) = delete;

  int LineCount() const override;
  // Empty for an index outside the lines.
  std::string Line(int index) const override;
  std::vector<std::string> Lines() const override;
  void SetLines(const std::vector<std::string>& lines) override;
  // An index outside the lines changes nothing.
  void SetLine(int index, const std::string& text) override;

  int CaretLine() const override;
  void SetCaretLine(int index) override;
  int SelStart() const override;
  void SetSelStart(int position) override;
  int SelLength() const override;
  void SetSelLength(int length) override;
  void SelectInLine(int index, int column, int length) override;
  void ReplaceSelection(const std::string& text) override;

  void SetSelColour(InkColour colour) override;
  // Changes only the boldness: the selection's other styles stay as they are, character by character.
  void SetSelBold(bool bold) override;

  void BeginUpdate() override;
  void EndUpdate() override;
  void SetChangeHandler(std::function<void()> handler) override;

  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override;
  void Focus() override;

  TSRichEdit& Edit() const { return fEdit; }

 private:
  // The position of the line's first character.
  int LineStart(int index) const;

  TSRichEdit& fEdit;
};
