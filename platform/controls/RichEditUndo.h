// The rich edit's undo and redo stacks. A step records what a change of the text took out and put in (with
// their formats) and the selection before and after it; undoing puts the taken text back, redoing takes
// it out again. Both capture the text they take out at that moment, so formatting applied after a step
// is kept by redoing and undoing it. Typed characters that follow each other, and deletions by Backspace
// or Delete that follow each other, join one step.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/controls/RichEditText.h"

namespace plat::rich {

enum class EditKind { kOther, kTyping, kBackspace, kDelete };

struct UndoStep {
  std::size_t pos = 0;
  StyledText removed;
  StyledText inserted;
  Selection before;
  Selection after;
  EditKind kind = EditKind::kOther;
};

class UndoStack {
 public:
  explicit UndoStack(std::size_t limit) : fLimit(limit) {}

  // Adds a step (joining it to the newest one where it continues it) and forgets the redo steps.
  void Record(UndoStep step);
  bool CanUndo() const { return !fUndo.empty(); }
  bool CanRedo() const { return !fRedo.empty(); }
  void Clear();

  struct Applied {
    Selection selection;
    TextStore::Change change;
  };
  // Replays the newest step backwards (or forwards) on text; nothing when there is none.
  std::optional<Applied> Undo(TextStore& text);
  std::optional<Applied> Redo(TextStore& text);

 private:
  bool Join(const UndoStep& step);
  std::size_t fLimit;
  std::deque<UndoStep> fUndo;
  std::deque<UndoStep> fRedo;
};

}  // namespace plat::rich
