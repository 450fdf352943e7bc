// The pictures of the main window's top-bar buttons, drawn in code: small 20 by 20 bitmaps on an olive
// background, which the buttons take as their transparent colour.
#pragma once

#include <memory>

#include "framework/controls/Graphics.h"

enum class EditorGlyph { NewScript, Save, SaveAs, Remove, ViewLog, Print, Help, Check, Execute, Close };

inline constexpr int kEditorGlyphSize = 20;

std::unique_ptr<TBitmap> DrawEditorGlyph(EditorGlyph glyph);
