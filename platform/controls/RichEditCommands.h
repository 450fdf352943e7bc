// What changes a rich edit: the selection, the text (with undo, the length limit and EN_CHANGE), the
// clipboard and the formats. Messages and input both come here, so every change goes one way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/controls/RichEditState.h"
#include "platform/window/Window.h"

namespace plat::rich {

// Text with every CR LF, lone CR and lone LF made a CR LF.
std::string NormalizeBreaks(std::string_view text);

// Sets the selection (positions snapped to characters, clamped to the text) and scrolls the caret into
// view. keepX keeps the x that up and down moves follow.
void Select(HWND hwnd, RichEditState& s, std::size_t anchor, std::size_t caret, bool keepX = false);

// How a replacement of the selection counts for undo.
enum class UndoMode { kStep, kNone };
// Replaces the selection with text (any line ends), cut to the length limit; the caret goes after it.
void ReplaceSelection(HWND hwnd, RichEditState& s, std::string_view text, EditKind kind = EditKind::kOther,
                      UndoMode undo = UndoMode::kStep);
// Replaces the whole text (default format), empties the undo stacks, puts the caret at the start.
void SetWholeText(HWND hwnd, RichEditState& s, std::string_view text);
// Backspace (backwards) or Delete: the selection, else the character before or after the caret.
void DeleteAtCaret(HWND hwnd, RichEditState& s, bool backwards);
// EM_UNDO / EM_REDO: false when there is nothing to do.
bool UndoOrRedo(HWND hwnd, RichEditState& s, bool redo);

void CopySelection(const RichEditState& s);
void CutSelection(HWND hwnd, RichEditState& s);
void Paste(HWND hwnd, RichEditState& s);
// X's PRIMARY selection: a selection the user made is offered to every program; a middle click at pos
// pastes what was selected last anywhere, unless the edit is read-only.
void OfferSelection(const RichEditState& s);
void PastePrimary(HWND hwnd, RichEditState& s, std::size_t pos);

// EM_SETCHARFORMAT / EM_GETCHARFORMAT (scope SCF_SELECTION or SCF_DEFAULT). Getting answers the mask of
// the attributes that hold for the whole selection.
void SetCharFormat(HWND hwnd, RichEditState& s, WPARAM scope, const CHARFORMATA& cf);
DWORD GetCharFormat(RichEditState& s, WPARAM scope, CHARFORMATA& cf);
// WM_SETFONT: the default format takes the font.
void SetDefaultFont(HWND hwnd, RichEditState& s, const LOGFONT& font);

bool ReadOnly(HWND hwnd);

}  // namespace plat::rich
