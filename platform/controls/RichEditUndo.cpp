// The rich edit's undo and redo stacks.
#include "platform/controls/RichEditUndo.h"

namespace plat::rich {

// Merges step into the newest undo step when it is of the same kind and carries on from it,
// returning false otherwise so Record pushes it as a step of its own; kOther steps never join.
bool UndoStack::Join(const UndoStep& step) {
  if (fUndo.empty() || fUndo.back().kind != step.kind) {
    return false;
  }
  UndoStep& top = fUndo.back();
  switch (step.kind) {
    case EditKind::kTyping:
      // Typing joins only when it removes nothing and starts where the top's insertion ends: a top
      // at 10 that inserted "ab" accepts a step at 12.
      if (!step.removed.text.empty() || top.pos + top.inserted.text.size() != step.pos) {
        return false;
      }
      top.inserted.text += step.inserted.text;
      AppendRuns(top.inserted.runs, step.inserted.runs);
      break;
    case EditKind::kBackspace: {
      // Backspace removes just before the top's removal: with the top removing 3 bytes at 10, a
      // step removing 1 byte at 9 joins, its bytes go in front and the joined step then starts at
      // 9.
      if (!step.inserted.text.empty() || !top.inserted.text.empty() ||
          step.pos + step.removed.text.size() != top.pos) {
        return false;
      }
      StyledText removed = step.removed;
      removed.text += top.removed.text;
      AppendRuns(removed.runs, top.removed.runs);
      top.removed = std::move(removed);
      top.pos = step.pos;
      break;
    }
    case EditKind::kDelete:
      // Delete removes forward from the same position each time, so the new bytes go after the
      // top's.
      if (!step.inserted.text.empty() || !top.inserted.text.empty() || step.pos != top.pos) {
        return false;
      }
      top.removed.text += step.removed.text;
      AppendRuns(top.removed.runs, step.removed.runs);
      break;
    case EditKind::kOther:
      return false;
  }
  // The joined step keeps the selection from before its first edit and takes the newest one after.
  top.after = step.after;
  return true;
}

void UndoStack::Record(UndoStep step) {
  // A new edit drops the redo steps even when it joins the top step.
  fRedo.clear();
  if (Join(step)) {
    return;
  }
  fUndo.push_back(std::move(step));
  // Past fLimit the oldest steps are dropped from the front.
  while (fUndo.size() > fLimit) {
    fUndo.pop_front();
  }
}

void UndoStack::Clear() {
  fUndo.clear();
  fRedo.clear();
}

std::optional<UndoStack::Applied> UndoStack::Undo(TextStore& text) {
  if (fUndo.empty()) {
    return std::nullopt;
  }
  UndoStep step = std::move(fUndo.back());
  fUndo.pop_back();
  const std::size_t end = step.pos + step.inserted.text.size();
  // The inserted text is read back from the store as it is now, so formats applied since the step
  // came back with Redo.
  step.inserted = text.Styled(step.pos, end);
  Applied applied{step.before, text.Replace(step.pos, end, step.removed)};
  fRedo.push_back(std::move(step));
  return applied;
}

std::optional<UndoStack::Applied> UndoStack::Redo(TextStore& text) {
  if (fRedo.empty()) {
    return std::nullopt;
  }
  UndoStep step = std::move(fRedo.back());
  fRedo.pop_back();
  const std::size_t end = step.pos + step.removed.text.size();
  // As in Undo, the text to take out is read now, so later formatting survives the next Undo.
  step.removed = text.Styled(step.pos, end);
  Applied applied{step.after, text.Replace(step.pos, end, step.inserted)};
  fUndo.push_back(std::move(step));
  return applied;
}

}  // namespace plat::rich
