// The rich edit's text store without a window: character boundaries with CR LF, UTF-8 and other bytes;
// runs of formats through replacements; and line starts kept right through many edits in a row, checked
// against the text itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/controls/GapArray.h"
#include "platform/controls/RichEditCommands.h"
#include "platform/controls/RichEditText.h"
#include "platform/controls/RichEditUndo.h"

namespace {

using plat::rich::FormatId;
using plat::rich::Runs;
using plat::rich::StyledText;
using plat::rich::TextStore;

StyledText Plain(const std::string& text, FormatId format = 0) {
  StyledText out{text, {}};
  plat::rich::AppendRun(out.runs, format, text.size());
  return out;
}

// One letter per byte: the format of each byte ('0' + id).
std::string FormatMap(const TextStore& store) {
  std::string out;
  for (std::size_t i = 0; i < store.Length(); ++i) {
    out += static_cast<char>('0' + store.FormatAt(i));
  }
  return out;
}

TEST(RichEditTextTest, CharacterBoundariesTreatCrLfAndUtf8SequencesAsOneCharacter) {
  TextStore store;
  // "ab" CR LF, c-cedilla (2 bytes) "d" CR LF, a lone 0x93 (Windows-1252 quote) "x", a cut UTF-8 lead, euro.
  const std::string text =
      "ab\r\n\xC3\xA7"
      "d\r\n\x93x\xE2(\xE2\x82\xAC";
  store.Replace(0, 0, Plain(text));
  struct Case {
    std::size_t pos, snapped, next, prev;
  };
  const Case cases[] = {{0, 0, 1, 0},     {2, 2, 4, 1},     {3, 2, 4, 1},  // between CR and LF
                        {4, 4, 6, 2},     {5, 4, 6, 2},                    // inside c-cedilla
                        {9, 9, 10, 7},    {10, 10, 11, 9},                 // 0x93 is one character
                        {11, 11, 12, 10}, {12, 12, 13, 11},                // a lead byte without its sequence
                        {13, 13, 16, 12}, {14, 13, 16, 12}, {15, 13, 16, 12}, {16, 16, 16, 13}};
  for (const Case& c : cases) {
    EXPECT_EQ(store.Snap(c.pos), c.snapped) << c.pos;
    if (c.pos == c.snapped) {
      EXPECT_EQ(store.Next(c.pos), c.next) << c.pos;
      EXPECT_EQ(store.Prev(c.pos), c.prev) << c.pos;
    }
  }
  EXPECT_EQ(store.LineCount(), 3);
  EXPECT_EQ(store.LineStart(1), 4u);
  EXPECT_EQ(store.LineLength(1), 3u);
  EXPECT_EQ(store.LineText(2), "\x93x\xE2(\xE2\x82\xAC");
  EXPECT_EQ(store.LineOf(3), 0);
  EXPECT_EQ(store.LineOf(4), 1);
  EXPECT_EQ(store.LineOf(16), 2);
}

TEST(RichEditTextTest, RunsFollowTheirBytesThroughReplacements) {
  struct Case {
    const char* what;
    std::size_t from, to;
    std::string with;
    FormatId format;
    std::string expected;  // formats per byte afterwards
  };
  // The text starts as "one\r\nblue\r\ntwo" with "blue" (bytes 5..8) in format 1.
  const Case cases[] = {
      {"insert before the span", 5, 5, "XY", 0, "0000000111100000"},
      {"insert inside the span", 6, 6, "XY", 1, "0000011111100000"},
      {"insert after the span", 9, 9, "XY", 2, "0000011112200000"},
      {"replace across the span's start", 3, 6, "Z", 3, "000311100000"},
      {"join the span's line with the next", 9, 11, "", 0, "000001111000"},
      {"split the span with a line break", 7, 7, "\r\n", 0, "0000011001100000"},
      {"replace everything", 0, 14, "new", 0, "000"},
  };
  for (const Case& c : cases) {
    TextStore store;
    store.Replace(0, 0, Plain("one\r\nblue\r\ntwo"));
    store.Reformat(5, 9, [](FormatId) { return 1u; });
    store.Replace(c.from, c.to, Plain(c.with, c.format));
    EXPECT_EQ(FormatMap(store), c.expected) << c.what;
    // Every line's runs cover exactly its bytes.
    for (int line = 0; line < store.LineCount(); ++line) {
      std::size_t covered = 0;
      for (const auto& r : store.GetLine(line).runs) {
        covered += r.length;
      }
      EXPECT_EQ(covered, store.GetLine(line).text.size()) << c.what << " line " << line;
    }
  }
}

// A line holds its first few runs in its own record and the rest on the heap: a line of many formats keeps
// every run through edits, copies and moves.
TEST(RichEditTextTest, ManyRunsOnOneLineSurviveEditsCopiesAndMoves) {
  TextStore store;
  store.Replace(0, 0, Plain("abcdefghij\r\nxy"));
  for (std::size_t i = 0; i < 10; ++i) {
    store.Reformat(i, i + 1, [i](FormatId) { return static_cast<FormatId>(i % 5 + 1); });
  }
  EXPECT_EQ(FormatMap(store), "12345123450000");
  store.Replace(3, 5, Plain("ZZZ", 7));
  EXPECT_EQ(FormatMap(store), "123777123450000");
  const Runs runs = store.GetLine(0).runs;
  EXPECT_EQ(runs.size(), 10u);  // the line break keeps the default format
  EXPECT_TRUE(runs == store.GetLine(0).runs);
  Runs moved = Runs(runs);
  Runs target = {{1, 2}};
  target = std::move(moved);
  EXPECT_TRUE(target == runs);
  EXPECT_TRUE(moved.empty());
  Runs few = {{2, 1}, {3, 2}};
  few = target;
  EXPECT_TRUE(few == runs);
  few.push_back({1, 9});
  EXPECT_FALSE(few == runs);
  EXPECT_EQ(few.back().format, 9u);
}

// A line keeps up to 15 bytes in its record and more on the heap: texts on both sides of that edge, and a
// line growing and shrinking across it, keep their bytes through copies, moves and assigning a part of
// themselves.
TEST(RichEditTextTest, LineTextKeepsItsBytesOnBothSidesOfTheInlineLimit) {
  using plat::rich::LineText;
  for (const std::size_t size : {0u, 1u, 14u, 15u, 16u, 17u, 300u}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>(i * 37 + 1);  // every value, zero and high bytes included
    }
    bytes += '\0';
    const LineText text(bytes);
    EXPECT_EQ(text.view(), bytes) << size;
    LineText copy = text;
    EXPECT_EQ(copy.view(), bytes) << size;
    LineText moved = std::move(copy);
    EXPECT_EQ(moved.view(), bytes) << size;
    EXPECT_TRUE(copy.empty()) << size;  // NOLINT(bugprone-use-after-move): a move leaves an empty text
    moved.assign(moved.view().substr(1));
    EXPECT_EQ(moved.view(), bytes.substr(1)) << size;
    copy = moved;
    copy = std::move(moved);
    EXPECT_EQ(copy.view(), bytes.substr(1)) << size;
  }
  TextStore store;
  store.Replace(0, 0, Plain("abcdefghijk\r\nz"));
  std::string expected = "abcdefghijk";
  for (char c = 'A'; c < 'H'; ++c) {
    store.Replace(expected.size(), expected.size(), Plain(std::string(1, c)));
    expected += c;
    EXPECT_EQ(store.LineText(0), expected);
    EXPECT_EQ(store.LineStart(1), expected.size() + 2);
  }
  while (!expected.empty()) {
    store.Replace(0, 1, Plain(""));
    expected.erase(0, 1);
    EXPECT_EQ(store.LineText(0), expected);
  }
  EXPECT_EQ(store.LineText(1), "z");
}

TEST(RichEditTextTest, StyledTextRoundTripsThroughUndoAndRedo) {
  TextStore store;
  store.Replace(0, 0, Plain("keep RED and BLUE"));
  store.Reformat(5, 8, [](FormatId) { return 1u; });
  store.Reformat(13, 17, [](FormatId) { return 2u; });
  const std::string before = FormatMap(store);
  plat::rich::UndoStack undo(10);
  // Delete "RED and BLUE" with its formats, then undo and redo it.
  plat::rich::UndoStep step;
  step.pos = 5;
  step.removed = store.Styled(5, 17);
  undo.Record(step);
  store.Replace(5, 17, StyledText{});
  ASSERT_TRUE(undo.Undo(store));
  EXPECT_EQ(FormatMap(store), before);
  ASSERT_TRUE(undo.Redo(store));
  EXPECT_EQ(FormatMap(store), "00000");
  ASSERT_TRUE(undo.Undo(store));
  EXPECT_EQ(FormatMap(store), before);
  EXPECT_FALSE(undo.Undo(store));
}

// Many edits at scattered and at neighbouring places: the kept line starts always agree with the text.
TEST(RichEditTextTest, LineStartsStayRightThroughManyEdits) {
  std::mt19937 rng(1234);
  TextStore store;
  std::string model;
  const std::vector<std::string> pieces = {"a", "bc", "\r\n", "x\r\ny", "\r\n\r\n", "", "long line text"};
  for (int step = 0; step < 3000; ++step) {
    const std::size_t length = model.size();
    std::size_t from = store.Snap(rng() % (length + 1));
    // Half of the edits stay near the last one, as typing does.
    std::size_t to = store.Snap(std::min(length, from + rng() % 6));
    if (to < from) {
      to = from;
    }
    const std::string& with = pieces[rng() % pieces.size()];
    store.Replace(from, to, Plain(with));
    model.replace(from, to - from, with);
    ASSERT_EQ(store.Length(), model.size()) << step;
    if (step % 50 == 0 || step > 2950) {
      ASSERT_EQ(store.Text(0, store.Length()), model) << step;
      std::size_t start = 0;
      for (int line = 0; line < store.LineCount(); ++line) {
        ASSERT_EQ(store.LineStart(line), start) << step << " line " << line;
        ASSERT_EQ(store.LineOf(start), line) << step;
        const std::size_t nl = model.find("\r\n", start);
        start = nl == std::string::npos ? model.size() : nl + 2;
      }
      ASSERT_EQ(start, model.size()) << step;
    }
  }
}

// Replacements near each other, far apart, one at a time (so that the gap fills exactly before it grows),
// large, and removing most elements: the gap array always holds what a plain vector given the same
// replacements holds. The elements own memory, as lines do, so that an element moved onto itself shows.
TEST(RichEditTextTest, GapArrayHoldsWhatAVectorWould) {
  std::mt19937 rng(99);
  plat::rich::GapArray<std::vector<int>> gapped;
  std::vector<std::vector<int>> model;
  int next = 0;
  const auto replace = [&](std::size_t at, std::size_t removed, std::size_t added) {
    std::vector<std::vector<int>> with;
    for (std::size_t i = 0; i < added; ++i) {
      with.push_back({next++});
    }
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at),
                model.begin() + static_cast<std::ptrdiff_t>(at + removed));
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
    gapped.Replace(at, removed, with.begin(), with.end());
    ASSERT_EQ(gapped.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(gapped[i], model[i]) << "at " << i;
    }
  };
  for (int step = 0; step < 300; ++step) {
    // Typing at the end, then an edit at the front.
    ASSERT_NO_FATAL_FAILURE(replace(model.size(), 0, 1)) << step;
    ASSERT_NO_FATAL_FAILURE(replace(0, std::min<std::size_t>(1, model.size()), 1)) << step;
  }
  for (int step = 0; step < 2000; ++step) {
    const std::size_t at = rng() % (model.size() + 1);
    std::size_t removed = std::min<std::size_t>(model.size() - at, rng() % 3);
    std::size_t added = rng() % 4;
    if (step % 500 == 499) {
      removed = model.size() - at;  // most of it goes at once
    } else if (step % 300 == 0) {
      added = 400;  // a large paste
    }
    ASSERT_NO_FATAL_FAILURE(replace(at, removed, added)) << step;
  }
}

// Every kind of line break becomes CR LF, a CR LF pair staying one break; the bytes between breaks,
// NULs and bytes of several-byte characters among them, go over unchanged.
TEST(RichEditBreaksTest, EveryLineBreakBecomesCrLf) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {{"", ""},
                        {"abc", "abc"},
                        {"\r", "\r\n"},
                        {"\n", "\r\n"},
                        {"\r\n", "\r\n"},
                        {"\n\r", "\r\n\r\n"},
                        {"\r\r\n\n", "\r\n\r\n\r\n"},
                        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
                        {"end\r", "end\r\n"},
                        {std::string("x\0y\n\xC3\xA9", 7), std::string("x\0y\r\n\xC3\xA9", 8)}};
  for (const Case& c : cases) {
    EXPECT_EQ(plat::rich::NormalizeBreaks(c.in), c.out) << c.in;
  }
}

}  // namespace
