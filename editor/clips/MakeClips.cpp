// Writes the editor's two animation clips, uncompressed 8-bit AVI files made of drawn frames:
// "working.avi", a 32 by 32 wheel of spokes whose lit spoke turns once in 25 frames, played by the
// splash window, and "lightng2.Avi", a bolt of lightning that strikes and fades in 16 frames, played by
// the About box. Usage: make_clips <output folder>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/comctrls/AviBuilder.h"

namespace {

using avitest::Bytes;

// A clip as it is drawn: 8-bit frames over a palette of 0x00RRGGBB colours, each frame holding width *
// height colour indexes, top row first.
struct Clip {
  int width;
  int height;
  std::uint32_t microsecondsPerFrame;
  std::vector<std::uint32_t> palette;
  std::vector<Bytes> frames;
};

// A frame's rows bottom first, each padded to four bytes, as an uncompressed clip stores them.
Bytes StoredFrame(const Clip& clip, const Bytes& frame) {
  const int stride = (clip.width + 3) / 4 * 4;
  Bytes out;
  for (int row = clip.height - 1; row >= 0; --row) {
    const auto first = frame.begin() + static_cast<std::ptrdiff_t>(row) * clip.width;
    out.insert(out.end(), first, first + clip.width);
    out.resize(out.size() + static_cast<std::size_t>(stride - clip.width), 0);
  }
  return out;
}

// The clip's file: one uncompressed 8-bit video stream at the clip's frame time.
Bytes Build(const Clip& clip) {
  avitest::Clip stored;
  stored.width = clip.width;
  stored.height = clip.height;
  stored.microsecondsPerFrame = clip.microsecondsPerFrame;
  stored.scale = clip.microsecondsPerFrame;
  stored.rate = 1000000;
  stored.palette = clip.palette;
  for (const Bytes& frame : clip.frames) {
    stored.frames.push_back(StoredFrame(clip, frame));
  }
  return avitest::Build(stored);
}

constexpr double kPi = 3.14159265358979323846;

// Twelve spokes around the centre on black; the lit spoke and the two behind it fade from white to grey.
Clip Working() {
  Clip clip{32, 32, 80000, {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF}, {}};
  constexpr int kSpokes = 12;
  constexpr int kFrames = 25;
  for (int f = 0; f < kFrames; ++f) {
    Bytes frame(32 * 32, 0);
    const double lit = 2 * kPi * f / kFrames;
    for (int s = 0; s < kSpokes; ++s) {
      const double angle = 2 * kPi * s / kSpokes;
      double behind = std::fmod(lit - angle + 4 * kPi, 2 * kPi) / (2 * kPi / kSpokes);
      const std::uint8_t shade = behind < 1 ? 4 : behind < 2 ? 3 : behind < 3 ? 2 : 1;
      for (double r = 6; r <= 14; r += 0.5) {
        const int x = 16 + static_cast<int>(std::lround(r * std::cos(angle)));
        const int y = 16 + static_cast<int>(std::lround(r * std::sin(angle)));
        if (x >= 0 && x < 32 && y >= 0 && y < 32) {
          frame[static_cast<std::size_t>(y * 32 + x)] = shade;
        }
      }
    }
    clip.frames.push_back(std::move(frame));
  }
  return clip;
}

// A jagged bolt that grows from the top over six frames, flashes, and fades through yellow to black.
Clip Lightning() {
  constexpr int kW = 96;
  constexpr int kH = 96;
  Clip clip{kW, kH, 60000, {0x000000, 0x303000, 0x808020, 0xF0F060, 0xFFFFFF, 0x202040}, {}};
  // The bolt's corners, top to bottom.
  const int xs[] = {52, 40, 58, 36, 54, 30, 44};
  const int ys[] = {0, 18, 34, 52, 66, 84, 95};
  std::vector<std::pair<int, int>> path;
  for (int i = 0; i + 1 < 7; ++i) {
    const int steps = ys[i + 1] - ys[i];
    for (int t = 0; t <= steps; ++t) {
      path.emplace_back(xs[i] + (xs[i + 1] - xs[i]) * t / steps, ys[i] + t);
    }
  }
  constexpr int kFrames = 16;
  for (int f = 0; f < kFrames; ++f) {
    const bool flash = f == 6 || f == 7;
    Bytes frame(kW * kH, flash ? 5 : 0);
    const std::size_t shown = f < 6 ? path.size() * static_cast<std::size_t>(f + 1) / 6 : path.size();
    const std::uint8_t colour = f < 9 ? 4 : f < 11 ? 3 : f < 13 ? 2 : f < 15 ? 1 : 0;
    for (std::size_t i = 0; i < shown; ++i) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = path[i].first + dx;
        if (x >= 0 && x < kW) {
          frame[static_cast<std::size_t>(path[i].second * kW + x)] = colour;
        }
      }
    }
    clip.frames.push_back(std::move(frame));
  }
  return clip;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_clips <output folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  if (!Write(folder + "working.avi", Build(Working())) ||
      !Write(folder + "lightng2.Avi", Build(Lightning()))) {
    std::fprintf(stderr, "make_clips: cannot write the clips into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
