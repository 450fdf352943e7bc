// The gallery of the fill and label library (a test tool, not a product): windows like those of the two
// programs that use the library (splash, About box, the editor's, wizard's and runner's title strips, the
// progress icon) and one page per dormant feature (bevels, borders and the shadow frame, brush and pattern
// fills, bitmap modes, image strips in each mask style, windowed panels with captions, the eight
// gradients).
//
// The program (FlxGalleryMain.cpp) lays the windows out, shows them, and reports each window's rectangle
// ("window NAME LEFT TOP WIDTH HEIGHT"), then "ready (BACKEND)", as tools/screenshot-gallery expects; the
// tests build the same windows on the headless backend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"

struct FlxGalleryWindow {
  std::string name;     // the window's and its picture's name
  std::string caption;  // the window's caption ("" for a borderless window)
  int clientWidth = 0;
  int clientHeight = 0;
  // The windows like the programs' ones hold only classes that form resources can name, so they can be
  // written to a resource and read back.
  bool fromResources = false;
  std::function<void(TForm& form)> build;
};

// Every window, in the order they are laid out.
const std::vector<FlxGalleryWindow>& FlxGalleryWindows();
// The window of that name, or nullptr.
const FlxGalleryWindow* FindFlxGalleryWindow(const std::string& name);
// Makes the window's form, owned by the application, with its controls, at (left, top); not shown.
TForm* MakeFlxGalleryForm(const FlxGalleryWindow& window, int left, int top);
// Registers the classes the gallery's forms hold, so that their resources can be read.
void RegisterFlxGalleryClasses();
// The small tiled picture of the title strips (16 x 16, two greens and a lighter grain).
std::unique_ptr<TBitmap> FlxGalleryStripTile();
// The progress window's icon (17 x 19): a page on a background of red 0, green 128, blue 64, which is also
// its bottom-left pixel.
std::unique_ptr<TBitmap> FlxGalleryProgressIcon();
