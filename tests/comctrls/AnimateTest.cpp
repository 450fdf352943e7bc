// The animation: test-made clips (uncompressed 8-, 24- and 32-bit, RLE8 with frames drawn over the
// ones before) played by TAnimate at their rate on the test clock, a single play ending on its last
// frame, files that cannot be played, and what the clip reader refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/Animate.h"
#include "platform/controls/Animate.h"
#include "platform/controls/AviClip.h"
#include "tests/comctrls/AviBuilder.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/uisupport/ManualClock.h"

namespace {

using avitest::Bytes;
using std::chrono::milliseconds;
using testsupport::Advance;

constexpr plat::Pixel kBackground = 0x00FFFF;  // clAqua as a pixel
// Colour of each test frame's top row, and of palette entry 15 in the 8-bit clips, so that a
// picture shown upside down is caught.
constexpr plat::Pixel kTop = 0x102030;

// Palette entry k of the test clips.
constexpr plat::Pixel Entry(int k) {
  // Red rises by 20 and green falls by 10 per step while blue stays at 50: entry 1 is 0x14BE32 and
  // entry 2 is 0x28B432, so neighbouring entries differ in every channel the tests read.
  return static_cast<plat::Pixel>(((k * 20) << 16) | ((200 - k * 10) << 8) | 50);
}

// Sixteen entries made with Entry, the last replaced by kTop so that the top row of the 8-bit
// frames (index 15) shows that colour.
std::vector<std::uint32_t> TestPalette() {
  std::vector<std::uint32_t> p;
  for (int k = 0; k < 16; ++k) {
    p.push_back(Entry(k));
  }
  p[15] = kTop;
  return p;
}

// A frame of one colour with a differently coloured top row, stored bottom-up or top-down. 8-bit clips
// take palette entry `k` (top row: entry 15), the others the colour Entry(k).
Bytes PlainFrame(int bitCount, int width, int height, bool topDown, int k) {
  if (bitCount == 8) {
    Bytes rows = avitest::Plain8(width, height, static_cast<std::uint8_t>(k), 15);
    // Plain8 stores the bottom row first; copying its rows in reverse order puts the top row
    // (index 15) first, as a negative height expects.
    if (topDown) {
      // Every row has the same padded length, so the row length is the total size divided by the
      // height.
      const std::size_t stride = rows.size() / static_cast<std::size_t>(height);
      Bytes flipped;
      for (int row = height - 1; row >= 0; --row) {
        flipped.insert(flipped.end(), rows.begin() + static_cast<long>(stride) * row,
                       rows.begin() + static_cast<long>(stride) * (row + 1));
      }
      return flipped;
    }
    return rows;
  }
  // Both colour arguments are Entry(k), so every row starts plain and the row shown at the top is
  // painted over below.
  Bytes rows = avitest::PlainRgb(width, height, bitCount, Entry(k), Entry(k));
  // Colour the stored row that shows at the top.
  const std::size_t stride = rows.size() / static_cast<std::size_t>(height);
  // Bottom-up data keeps the top of the picture in the last stored row, and top-down data keeps it
  // in the first.
  const std::size_t topRow = topDown ? 0 : static_cast<std::size_t>(height - 1);
  // Steps one pixel (3 or 4 bytes) at a time over the row's pixel bytes, leaving the padding
  // alone: for 24 bits and width 8 it touches offsets 0 to 21 of a 24-byte row; for 32 bits the
  // fourth byte of each pixel stays 0.
  for (std::size_t i = 0; i + 2 < stride && i < static_cast<std::size_t>(width * bitCount / 8);
       i += bitCount / 8) {
    // Pixels are stored as blue, green, red, so the lowest byte of the 0x00RRGGBB value goes
    // first.
    rows[topRow * stride + i] = kTop & 0xFF;
    rows[topRow * stride + i + 1] = (kTop >> 8) & 0xFF;
    rows[topRow * stride + i + 2] = (kTop >> 16) & 0xFF;
  }
  return rows;
}

avitest::Clip PlainClip(int bitCount, bool topDown, int frames) {
  avitest::Clip clip;
  clip.bitCount = bitCount;
  // A negative height marks rows stored top first; the frames themselves are built with the
  // positive height 6.
  clip.height = topDown ? -6 : 6;
  if (bitCount == 8) {
    clip.palette = TestPalette();
  }
  for (int i = 0; i < frames; ++i) {
    // Frame i uses entry i + 1, so the first frame shows Entry(1) and the tests compare the n-th
    // frame against Entry(n).
    clip.frames.push_back(PlainFrame(bitCount, clip.width, 6, topDown, i + 1));
  }
  return clip;
}

// Ten RLE8 frames, 10 by 6: the first fills the picture with entry 1 (row 1 through literal runs of
// odd and even length), frame k then only sets pixel k - 1 of the bottom row to entry k + 1.
avitest::Clip RleClip() {
  avitest::Clip clip;
  clip.width = 10;
  // In avitest::Clip, compression 1 means RLE8.
  clip.compression = 1;
  clip.palette = TestPalette();
  Bytes first;
  for (int row = 0; row < 6; ++row) {
    if (row == 1) {
      first.insert(first.end(), {0, 3, 3, 4, 5, 0, 0, 4, 6, 7, 8, 9, 3, 1});
    } else {
      first.insert(first.end(), {10, 1});
    }
    first.insert(first.end(), {0, 0});
  }
  first.insert(first.end(), {0, 1});
  clip.frames.push_back(first);
  for (int k = 1; k < 10; ++k) {
    Bytes delta;
    // Only the delta frames after the first one carry the leading bytes that move the pixel to k -
    // 1; frame 1 writes pixel 0 without them.
    if (k > 1) {
      delta.insert(delta.end(), {0, 2, static_cast<std::uint8_t>(k - 1), 0});
    }
    delta.insert(delta.end(), {1, static_cast<std::uint8_t>(k + 1), 0, 1});
    clip.frames.push_back(delta);
  }
  return clip;
}

class AnimateTest : public controlstest::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterAnimate();
    fForm = new TForm(Application);
    fForm->SetBounds(20, 20, 200, 150);
    fAnimate = new TAnimate(fForm);
    fAnimate->SetParent(fForm);
    // The control is 40 x 30 at (10, 10) inside the form and is coloured aqua, which is what
    // kBackground and the border around each frame show.
    fAnimate->SetBounds(10, 10, 40, 30);
    fAnimate->SetColor(clAqua);
    fForm->Show();
    Flush();
  }

  std::string Save(const std::string& name, const Bytes& bytes) const {
    // Writes the clip into the fixture's temporary folder and returns the path that SetFileName
    // takes.
    return fDir.Write(name, std::string(bytes.begin(), bytes.end()));
  }

  // A pixel of the animation's client area as painted.
  plat::Pixel At(int x, int y) const {
    Flush();
    HWND top = fForm->Handle();
    POINT origin = fAnimate->ClientOrigin();
    RECT window;
    plat::GetWindowRect(top, window);
    // Subtracting the form window's left and top edges turns the client origin into coordinates
    // inside the form's window, which is what PixelAt is given.
    return PixelAt(top, origin.x - window.left + x, origin.y - window.top + y);
  }

  // A pixel of the frame, centred in the 40 x 30 control.
  plat::Pixel Frame(int width, int height, int x, int y) const {
    // The picture is centred: an 8 x 6 frame starts at (16, 12) of the client area and a 10 x 6
    // frame at (15, 12).
    return At((40 - width) / 2 + x, (30 - height) / 2 + y);
  }

  // This index is zero-based, unlike the one-based frames that Play takes: after Play(1, 9, 1) the
  // last frame played reads 8.
  int Current() const { return plat::Animate_CurrentFrame(fAnimate->Handle()); }

  testsupport::TempDir fDir;
  TForm* fForm = nullptr;
  TAnimate* fAnimate = nullptr;
};

TEST_F(AnimateTest, UncompressedClipsPlayOverAndOverAtTheirRate) {
  struct Case {
    const char* name;
    int bitCount;
    bool topDown;
    bool rateFromStream;  // no main-header period: the stream's scale and rate give 50 ms
  };
  const Case cases[] = {
      {"8 bits, bottom-up", 8, false, false},
      {"8 bits, top-down", 8, true, false},
      {"24 bits", 24, false, false},
      {"32 bits, top-down", 32, true, false},
      {"rate from the stream header", 24, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    avitest::Clip clip = PlainClip(c.bitCount, c.topDown, 3);
    if (c.rateFromStream) {
      // With no main-header period, the period comes from the stream's scale / rate: 1 / 20 of a
      // second is 50 ms.
      clip.microsecondsPerFrame = 0;
      clip.scale = 1;
      clip.rate = 20;
    }
    // The default clip keeps 100000 microseconds per frame, which is 100 ms.
    const milliseconds period(c.rateFromStream ? 50 : 100);
    fAnimate->SetFileName(Save(std::string(c.name) + ".avi", avitest::Build(clip)));
    ASSERT_EQ(fAnimate->FrameCount(), 3);
    EXPECT_EQ(At(1, 1), kBackground);
    EXPECT_EQ(Frame(8, 6, 3, 3), Entry(1)) << "the first frame shows once open";
    EXPECT_EQ(Frame(8, 6, 3, 0), kTop) << "rows the right way up";
    // One pixel to the left of the centred frame is background.
    EXPECT_EQ(Frame(8, 6, -1, 3), kBackground) << "centred";

    fAnimate->SetActive(true);
    EXPECT_TRUE(fAnimate->Active());
    // 10 ms before the first period ends, the first frame is still showing.
    Advance(period - milliseconds(10));
    EXPECT_EQ(Frame(8, 6, 3, 3), Entry(1));
    // The clip has three frames and loops, so four more periods go from frame 3 back to 1 and then
    // on to 2.
    for (int frame : {2, 3, 1, 2}) {
      Advance(period);
      EXPECT_EQ(Frame(8, 6, 3, 3), Entry(frame)) << "frame " << frame;
    }
    fAnimate->Stop();
    EXPECT_FALSE(fAnimate->Active());
    Advance(period * 3);
    // Frame 2 was showing when the play stopped, and its zero-based index is 1.
    EXPECT_EQ(Current(), 1) << "stopping keeps the frame";
  }
}

TEST_F(AnimateTest, PlayOnceEndsOnTheStopFrame) {
  fAnimate->SetFileName(Save("rle.avi", avitest::Build(RleClip())));
  ASSERT_EQ(fAnimate->FrameCount(), 10);
  // The first frame: entry 1, and the literal runs of row 1 (second row from the bottom).
  EXPECT_EQ(Frame(10, 6, 0, 5), Entry(1));
  const plat::Pixel literals[] = {Entry(3), Entry(4), Entry(5), Entry(6),
                                  Entry(7), Entry(8), Entry(9), Entry(1)};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(Frame(10, 6, x, 4), literals[x]) << "row 1, pixel " << x;
  }

  // Plays frames 1 to 9 once: eight periods bring it from index 0 to index 8.
  fAnimate->Play(1, 9, 1);
  EXPECT_TRUE(fAnimate->Active());
  for (int step = 1; step <= 8; ++step) {
    Advance(milliseconds(100));
  }
  EXPECT_EQ(Current(), 8);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(Frame(10, 6, x, 5), Entry(x + 2)) << "each frame drawn over the ones before, pixel " << x;
  }
  // Pixel 8 would be set only by the tenth frame.
  EXPECT_EQ(Frame(10, 6, 8, 5), Entry(1)) << "frame 10 is not played";
  EXPECT_TRUE(fAnimate->Active());
  // One more period ends the play without moving past the stop frame.
  Advance(milliseconds(100));
  EXPECT_FALSE(fAnimate->Active()) << "the play ended";
  Advance(milliseconds(500));
  EXPECT_EQ(Current(), 8) << "it stays on the stop frame";
  EXPECT_EQ(Frame(10, 6, 7, 5), Entry(9));

  // Playing 2..4 twice goes back to frame 2, which is drawn again from the first frame.
  fAnimate->Play(2, 4, 2);
  // Starts on index 1; after index 3 the second pass goes back to index 1, and when the play is
  // over it holds index 3.
  std::vector<int> seen{Current()};
  for (int i = 0; i < 7; ++i) {
    Advance(milliseconds(100));
    seen.push_back(Current());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2, 3, 3, 3}));
  EXPECT_FALSE(fAnimate->Active());
  // Going back to frame 2 alone rebuilds it from the first frame, so pixel 1, which frame 3 had
  // set, returns to entry 1.
  fAnimate->Play(2, 2, 1);
  EXPECT_EQ(Frame(10, 6, 0, 5), Entry(2));
  EXPECT_EQ(Frame(10, 6, 1, 5), Entry(1)) << "going back undoes the later frames";
}

TEST_F(AnimateTest, ActiveFromAFormResourcePlaysItsRange) {
  const std::string path = Save("three.avi", avitest::Build(PlainClip(8, false, 3)));
  // Start and stop are one-based here too: frames 2 and 3 loop as indexes 1 and 2.
  fAnimate->SetStartFrame(2);
  fAnimate->SetStopFrame(3);
  fAnimate->SetActive(true);  // before the file: it waits for it
  fAnimate->SetFileName(path);
  EXPECT_TRUE(fAnimate->Active());
  // Opening the file shows the start frame at once, before any period has passed.
  EXPECT_EQ(Current(), 1);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Advance(milliseconds(100));
    seen.push_back(Current());
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 1}));
  fAnimate->SetActive(false);
  EXPECT_FALSE(fAnimate->Active());
}

TEST_F(AnimateTest, MissingOrUnsupportedFilesLeaveTheBackground) {
  const std::string good = Save("good.avi", avitest::Build(PlainClip(24, false, 2)));
  avitest::Clip compressed = PlainClip(24, false, 2);
  compressed.compression = 0x64697663;  // "cvid"
  avitest::Clip sixteen = PlainClip(24, false, 2);
  sixteen.bitCount = 16;
  // The same good clip, which the "cut short" case keeps only the first half of.
  const Bytes whole = avitest::Build(PlainClip(24, false, 2));
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing", fDir.File("nothing-here.avi")},
      {"a folder", fDir.Path()},
      {"not a clip", fDir.Write("text.avi", "Hello, world\r\n")},
      {"a compressed codec", Save("cvid.avi", avitest::Build(compressed))},
      {"16 bits per pixel", Save("sixteen.avi", avitest::Build(sixteen))},
      {"cut short",
       Save("cut.avi", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case first loads a good clip, so a background afterwards shows that the failed load
    // also cleared the old picture.
    fAnimate->SetFileName(good);
    ASSERT_EQ(fAnimate->FrameCount(), 2);
    ASSERT_NE(Frame(8, 6, 3, 3), kBackground);
    // A bad file leaves zero frames instead of throwing, and Play and SetActive on it must not
    // throw either.
    EXPECT_NO_THROW(fAnimate->SetFileName(c.path));
    EXPECT_EQ(fAnimate->FrameCount(), 0);
    EXPECT_NO_THROW(fAnimate->Play(1, 9, 1));
    EXPECT_NO_THROW(fAnimate->SetActive(true));
    Advance(milliseconds(200));
    EXPECT_EQ(Frame(8, 6, 3, 3), kBackground);
    EXPECT_EQ(At(0, 0), kBackground);
    fAnimate->SetActive(false);
  }
}

// ---- The clip reader ----

TEST(AviClipTest, ReadsWhatItShouldAndRefusesDamage) {
  const Bytes good = avitest::Build(PlainClip(8, false, 2));
  ASSERT_NE(plat::AviClip::Parse(good.data(), good.size()), nullptr);

  avitest::Clip withAudio = PlainClip(8, false, 2);
  // The video then becomes stream 1, with its frames under "01dc" and an audio chunk first in the
  // movie list.
  withAudio.audioStreamFirst = true;
  const Bytes audio = avitest::Build(withAudio);
  auto clip = plat::AviClip::Parse(audio.data(), audio.size());
  ASSERT_NE(clip, nullptr) << "the video stream need not be the first";
  EXPECT_EQ(clip->FrameCount(), 2);
  plat::Bitmap picture;
  // Frame takes a zero-based index: index 1 is the second frame, Entry(2), and index 2 is already
  // out of range.
  EXPECT_TRUE(clip->Frame(1, picture));
  EXPECT_EQ(picture.ScanLine(3)[3] & plat::kPixelMask, Entry(2));
  EXPECT_FALSE(clip->Frame(2, picture));
  EXPECT_FALSE(clip->Frame(-1, picture));

  // Every prefix shorter than the whole file is refused, down to zero bytes.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_EQ(plat::AviClip::Parse(good.data(), cut), nullptr) << "cut at " << cut;
  }

  // Each damage on its own must make Parse refuse the clip: no frames, a frame one byte short,
  // widths 0 and 5000, 4 bits per pixel, and RLE8 with top-down rows.
  const std::function<void(avitest::Clip&)> damages[] = {
      [](avitest::Clip& c) { c.frames.clear(); },
      [](avitest::Clip& c) { c.frames[1].resize(c.frames[1].size() - 1); },
      [](avitest::Clip& c) { c.width = 0; },
      [](avitest::Clip& c) { c.width = 5000; },
      [](avitest::Clip& c) { c.bitCount = 4; },
      [](avitest::Clip& c) {
        c.compression = 1;
        c.height = -6;
      },
  };
  for (std::size_t i = 0; i < std::size(damages); ++i) {
    avitest::Clip c = PlainClip(8, false, 2);
    damages[i](c);
    const Bytes bytes = avitest::Build(c);
    EXPECT_EQ(plat::AviClip::Parse(bytes.data(), bytes.size()), nullptr) << "damage " << i;
  }

  Bytes overlong = good;
  // The "hdrl" list claims more than the file holds.
  overlong[16] = 0xFF;
  overlong[17] = 0xFF;
  EXPECT_EQ(plat::AviClip::Parse(overlong.data(), overlong.size()), nullptr);
}

}  // namespace
