// The library's painting beside peers in the same run, on the headless backend: a 1024 x 768 fill control
// repainted in each gradient style with 61 colours, the About box's and the splash window's fills, the
// runner's "Executing" heading over its tiled strip, a 1024 x 33 tiled strip, one solid fill of the
// 1024 x 768 area by the same control, and cairo's linear and radial gradients of 61 stops over the same
// area. Prints milliseconds per paint and the ratios the library aims at: horizontal and vertical within
// 2x the solid fill, square and elliptic within 16 ms, the heading under 1 ms.
//
//   bench_fills_paint [REPEATS]      (default 20)
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "components/fills/flxextcS.h"
#include "framework/controls/Forms.h"
#include "platform/display/Displays.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "tools/flxgallery/FlxGallery.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds per run of work, the best of three rounds of repeats runs.
double Millis(int repeats, const std::function<void()>& work) {
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
      work();
    }
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats);
  }
  return best;
}

TForm* MakeForm(int w, int h) {
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, w, h);
  form->Show();
  plat::UpdateAllWindows();
  return form;
}

// An opaque fill control of the size, painted at once on every repaint.
TFlxFill* MakeFill(int w, int h) {
  TForm* form = MakeForm(w, h);
  auto* fill = new TFlxFill(form);
  fill->SetParent(form);
  fill->SetBounds(0, 0, w, h);
  return fill;
}

void Gradient(TFlxFill* fill, TFlxGradientStyle style, TColor from, TColor to, int colours) {
  fill->FillObject()->Gradient()->SetStyle(style);
  fill->FillObject()->Gradient()->SetColor(from);
  fill->FillObject()->Gradient()->SetEndColor(to);
  fill->FillObject()->Gradient()->SetColorCount(static_cast<TFlxColorCount>(colours));
  fill->FillObject()->SetStyle(flx::sfGradient);
}

double Repaint(TFlxFill* fill, int repeats) {
  return Millis(repeats, [fill] { fill->RepaintUnlessLoading(nullptr); });
}

double CairoGradient(bool radial, int repeats) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* pattern = radial ? cairo_pattern_create_radial(512, 384, 0, 512, 384, 640)
                                    : cairo_pattern_create_linear(0, 0, 1024, 0);
  for (int i = 0; i < 61; ++i) {
    const double v = i / 60.0;
    cairo_pattern_add_color_stop_rgb(pattern, v, v, v, v);
  }
  const double ms = Millis(repeats, [&] {
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_surface_flush(surface);
  });
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  setenv("VANTOREL_DISPLAY", "headless", 1);
  plat::InitHeadlessDisplay().SetScreenSize(SIZE{1280, 1024});
  Application->Initialize();

  TFlxFill* area = MakeFill(1024, 768);
  area->FillObject()->SetStyle(flx::sfBrush);
  area->FillObject()->Brush()->SetColor(clTeal);
  const double solid = Repaint(area, repeats);
  std::printf("%-26s %9s %9s\n", "paint", "ms", "ratio");
  std::printf("%-26s %9.3f\n", "solid fill 1024x768", solid);
  std::printf("%-26s %9.3f\n", "cairo linear 1024x768", CairoGradient(false, repeats));
  std::printf("%-26s %9.3f\n", "cairo radial 1024x768", CairoGradient(true, repeats));

  const char* names[] = {"horizontal", "vertical",  "square",      "elliptic",
                         "top left",   "top right", "bottom left", "bottom right"};
  for (int style = flx::gstHorizontal; style <= flx::gstBottomRight; ++style) {
    Gradient(area, static_cast<TFlxGradientStyle>(style), clBlack, clSilver, 61);
    const double ms = Repaint(area, repeats);
    const bool banded = style == flx::gstHorizontal || style == flx::gstVertical;
    std::printf("%-26s %9.3f %8.2fx  %s\n", (std::string(names[style]) + " 1024x768").c_str(), ms, ms / solid,
                banded ? (ms <= 2 * solid ? "within 2x solid" : "OVER 2x solid")
                       : (ms <= 16 ? "within 16 ms" : "over 16 ms"));
  }

  TFlxFill* about = MakeFill(255, 385);
  Gradient(about, flx::gstSquare, clWhite, clGray, 61);
  std::printf("%-26s %9.3f\n", "About fill 255x385", Repaint(about, repeats));
  TFlxFill* splash = MakeFill(333, 58);
  Gradient(splash, flx::gstHorizontal, clBlack, clSilver, 61);
  std::printf("%-26s %9.3f\n", "splash fill 333x58", Repaint(splash, repeats));

  TFlxFill* strip = MakeFill(1024, 33);
  std::unique_ptr<TBitmap> tile = FlxGalleryStripTile();
  strip->FillObject()->SetBitmap(tile.get());
  strip->FillObject()->SetStyle(flx::sfBitmap);
  std::printf("%-26s %9.3f\n", "tiled strip 1024x33", Repaint(strip, repeats * 10));

  // The runner's heading: invalidated (it is transparent) and painted with the strip under it.
  TForm* runner = MakeFlxGalleryForm(*FindFlxGalleryWindow("runner"), 0, 0);
  runner->Show();
  plat::UpdateAllWindows();
  auto* heading = static_cast<TFlxLabelFill*>(runner->FindComponent("FlxLabelFill1"));
  const double headingMs = Millis(repeats * 10, [heading] {
    heading->Invalidate();
    plat::UpdateAllWindows();
  });
  std::printf("%-26s %9.3f %9s  %s\n", "\"Executing\" heading", headingMs, "",
              headingMs < 1 ? "under 1 ms" : "over 1 ms");
  FreeApplication();
  plat::ShutdownDisplay();
  return 0;
}
