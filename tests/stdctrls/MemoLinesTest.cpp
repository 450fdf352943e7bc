// The lines of a memo against a string list doing the same operations, with and without a window: after
// every step both hold the same lines and text, and a shown memo wraps its lines as one given the whole
// text at once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/stdctrls/StdCtrls.h"
#include "platform/controls/StdControls.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using controlstest::ControlsTest;

// Compares TMemo's Lines with a TStringList given the same operations, running each case first
// without a window and then on a shown form. Each case sets the memo's raw text, fills the
// expected list with its lines and then runs its ops. After every step both must agree in count,
// in each line and in Text, and the shown memo's visual line starts must equal those of a second
// memo given the whole text at once. Apply turns an EStringListError into its message, so
// out-of-range failures are compared too.
enum class OpKind {
  kAdd,
  kInsert,
  kPut,
  kDelete,
  kGet,
  kSetText,    // the memo's raw text, set past the lines; `lines` are what it holds then
  kSelText,    // the selection [index, index + length) replaced past the lines (a shown memo only)
  kAddNested,  // an add whose change notification adds "nested" (a shown memo only)
};

// Which fields matter depends on kind: index for the line or selection start, text for the string,
// lines for the expected list after kSetText or kSelText, and length for the selection.
struct Op {
  Op(OpKind k, int i = 0, std::string t = "", std::vector<std::string> l = {}, int n = 0)
      : kind(k), index(i), text(std::move(t)), lines(std::move(l)), length(n) {}
  OpKind kind;
  int index;
  std::string text;
  std::vector<std::string> lines;
  int length;
};

struct Case {
  const char* name;
  std::string text;  // the memo's raw text to start with
  std::vector<std::string> lines;
  std::vector<Op> ops;
};

// Long enough to wrap in the 120-pixel memo, so adding or putting it changes the visual lines of
// the shown memo.
const std::string kLong = "a long line of several words that wraps in a narrow memo";

// Expected lines show how raw text splits: a final CR LF adds no empty line, a lone CR stays
// inside its line, and "\r\n\r\n" holds two empty lines. Put 3 on three lines and Delete of Count
// must fail alike in both lists. Selection start 5 with length 3 covers "two" after "one\r\n", and
// start 3 with length 2 removes that CR LF, joining the lines. In the wrap case, start 9 is the
// second 'b' (3 for "x\r\n", 5 for "aaaa "), and removing 35 of the 36 b's leaves "aaaa b".
const std::vector<Case> kCases = {
    {"appends to an empty memo",
     "",
     {},
     {{OpKind::kAdd, 0, "one"}, {OpKind::kAdd, 0, ""}, {OpKind::kAdd, 0, kLong}}},
    {"appends after a final line without a line end",
     "one\r\ntwo",
     {"one", "two"},
     {{OpKind::kAdd, 0, "three"}, {OpKind::kGet, 2}, {OpKind::kAdd, 0, kLong}}},
    {"inserts in the middle and at both ends",
     "one\r\ntwo\r\nthree\r\n",
     {"one", "two", "three"},
     {{OpKind::kInsert, 1, "between"},
      {OpKind::kInsert, 0, "first"},
      {OpKind::kInsert, 5, "last"},
      {OpKind::kInsert, 2, kLong},
      {OpKind::kInsert, 7, "past the end"}}},
    {"puts lines longer, shorter and empty",
     "one\r\ntwo\r\nthree",
     {"one", "two", "three"},
     {{OpKind::kPut, 1, kLong}, {OpKind::kPut, 0, ""}, {OpKind::kPut, 2, "3"}, {OpKind::kPut, 3, "none"}}},
    {"deletes the first, middle and last lines",
     "a\r\nb\r\nc\r\nd\r\ne\r\n",
     {"a", "b", "c", "d", "e"},
     {{OpKind::kDelete, 0},
      {OpKind::kDelete, 1},
      {OpKind::kDelete, 2},
      {OpKind::kDelete, 3},
      {OpKind::kDelete, -1}}},
    {"deletes the last line without a line end, then all",
     "a\r\nb",
     {"a", "b"},
     {{OpKind::kDelete, 1},
      {OpKind::kAdd, 0, "c"},
      {OpKind::kDelete, 0},
      {OpKind::kDelete, 0},
      {OpKind::kGet, 0}}},
    {"keeps a lone CR inside and at the end of a line",
     "a\rb\r\nc\r",
     {"a\rb", "c\r"},
     {{OpKind::kAdd, 0, "\nd"},
      {OpKind::kPut, 0, "x\r"},
      {OpKind::kDelete, 1},
      {OpKind::kInsert, 1, "\r"},
      {OpKind::kDelete, 1}}},
    {"empty lines and a text of line ends only",
     "\r\n\r\n",
     {"", ""},
     {{OpKind::kInsert, 1, ""}, {OpKind::kPut, 2, "z"}, {OpKind::kDelete, 0}, {OpKind::kAdd, 0, ""}}},
    {"follows the text set past the lines",
     "one\r\n",
     {"one"},
     {{OpKind::kAdd, 0, "two"},
      {OpKind::kSetText, 0, "x\r\ny", {"x", "y"}},
      {OpKind::kAdd, 0, "z"},
      {OpKind::kSetText, 0, "abc\r\ndefg", {"abc", "defg"}},
      {OpKind::kSetText, 0, "", {}},
      {OpKind::kAdd, 0, "again"}}},
    {"follows a selection replaced past the lines, of the same length too",
     "one\r\ntwo\r\nthree\r\n",
     {"one", "two", "three"},
     {{OpKind::kSelText, 5, "TWO", {"one", "TWO", "three"}, 3},
      {OpKind::kSelText, 3, "", {"oneTWO", "three"}, 2},
      {OpKind::kAdd, 0, "four"},
      {OpKind::kSelText, 0, "\r\n", {"", "oneTWO", "three", "four"}, 0},
      {OpKind::kPut, 3, "4"}}},
    {"follows a word shortened on a wrapped line's second visual line",
     "x\r\naaaa " + std::string(36, 'b') + "\r\n",
     {"x", "aaaa " + std::string(36, 'b')},
     {{OpKind::kSelText, 9, "", {"x", "aaaa b"}, 35}, {OpKind::kAdd, 0, kLong}}},
    {"follows a change made by a change handler",
     "one\r\n",
     {"one"},
     {{OpKind::kAddNested, 0, "two"}, {OpKind::kAdd, 0, "three"}, {OpKind::kDelete, 1}}},
};

// Selection edits and change handlers are tested only on a shown memo, so the pass without a
// window skips these ops.
bool NeedsWindow(OpKind kind) {
  return kind == OpKind::kSelText || kind == OpKind::kAddNested;
}

// Applies one line operation; answers the message of the error it raised, or "".
std::string Apply(TStrings& lines, const Op& op) {
  try {
    switch (op.kind) {
      case OpKind::kAdd:
      case OpKind::kAddNested:
        lines.Add(op.text);
        break;
      case OpKind::kInsert:
        lines.Insert(op.index, op.text);
        break;
      case OpKind::kPut:
        lines.Put(op.index, op.text);
        break;
      case OpKind::kDelete:
        // -1 stands for Count, one past the last line, so both lists must raise the same
        // out-of-range error.
        lines.Delete(op.index == -1 ? lines.Count() : op.index);
        break;
      case OpKind::kGet:
        // A get answers the line itself, which is then compared across both lists in the same way
        // as an error message.
        return lines.Strings(op.index);
      default:
        break;
    }
  } catch (const EStringListError& e) {
    // Returning the message lets the caller compare failures by their text, not only by whether
    // one happened.
    return e.Message();
  }
  return "";
}

class MemoLinesTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    fForm = new TForm(Application);
    fForm->SetBounds(0, 0, 400, 300);
  }

  TMemo* NewMemo(int left) {
    auto* memo = new TMemo(fForm);
    memo->SetParent(fForm);
    memo->SetBounds(left, 0, 120, 200);
    memo->SetScrollBars(ssVertical);
    return memo;
  }

  // The start of each visual line of a shown memo.
  static std::vector<LRESULT> VisualLines(TMemo* memo) {
    std::vector<LRESULT> starts;
    // EM_GETLINECOUNT counts visual lines, wrapped parts included, and EM_LINEINDEX gives each
    // one's first character offset, so equal vectors mean equal wrapping.
    LRESULT count = plat::SendMessage(memo->Handle(), plat::EM_GETLINECOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      starts.push_back(plat::SendMessage(memo->Handle(), plat::EM_LINEINDEX, static_cast<WPARAM>(i), 0));
    }
    return starts;
  }

  TForm* fForm = nullptr;
};

TEST_F(MemoLinesTest, LineOperationsMatchAStringListWithAndWithoutAWindow) {
  // Each case builds its own memo and frees it at the end, so cases share no lines; once the
  // windowed pass begins, the form stays shown.
  for (bool windowed : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (windowed ? ", shown" : ", no window"));
      TMemo* memo = NewMemo(0);
      if (windowed) {
        fForm->Show();
        // Showing the form must create the memo's window; without it the windowed pass would test
        // the stored lines again.
        ASSERT_TRUE(memo->HandleAllocated());
      }
      memo->SetText(c.text);
      TStringList expected;
      for (const std::string& line : c.lines) {
        expected.Add(line);
      }
      for (std::size_t step = 0; step < c.ops.size(); ++step) {
        const Op& op = c.ops[step];
        SCOPED_TRACE("step " + std::to_string(step));
        if (NeedsWindow(op.kind) && !windowed) {
          continue;
        }
        // Raw text and selection edits go past Lines, so the expected list is replaced by the op's
        // lines instead of being given the same operation.
        if (op.kind == OpKind::kSetText || op.kind == OpKind::kSelText) {
          if (op.kind == OpKind::kSetText) {
            memo->SetText(op.text);
          } else {
            memo->SetSelStart(op.index);
            memo->SetSelLength(op.length);
            memo->SetSelText(op.text);
          }
          expected.Clear();
          for (const std::string& line : op.lines) {
            expected.Add(line);
          }
        } else {
          bool nested = false;
          if (op.kind == OpKind::kAddNested) {
            // The handler clears itself before adding, so its own Add does not fire it again; the
            // nested line is added to the expected list only after the comparison.
            memo->OnChange = [&](TObject*) {
              memo->OnChange = nullptr;
              memo->Lines()->Add("nested");
              nested = true;
            };
          }
          // Both Apply calls always run, so a failing op must fail with the same message in each.
          EXPECT_EQ(Apply(*memo->Lines(), op), Apply(expected, op));
          if (op.kind == OpKind::kAddNested) {
            EXPECT_TRUE(nested);
            expected.Add("nested");
          }
        }
        ASSERT_EQ(memo->Lines()->Count(), expected.Count());
        for (int i = 0; i < expected.Count(); ++i) {
          EXPECT_EQ(memo->Lines()->Strings(i), expected.Strings(i)) << "line " << i;
        }
        // Beyond each separate line, the joined Text must match too.
        EXPECT_EQ(memo->Lines()->Text(), expected.Text());
        if (windowed) {
          TMemo* fresh = NewMemo(200);  // laid out from the whole text at once
          // The fresh memo has the same size at x 200, so its wrapping is comparable; it is freed
          // again at each step.
          fresh->SetText(memo->Text());
          EXPECT_EQ(VisualLines(memo), VisualLines(fresh));
          fresh->Free();
        }
      }
      memo->Free();
    }
  }
}

TEST_F(MemoLinesTest, AppendedLinesKeepTheCaretAndScrollBarAtTheEnd) {
  TMemo* memo = NewMemo(0);
  fForm->Show();
  // Every third line is the long one that wraps, so the visual lines outnumber the 40 lines added.
  for (int i = 0; i < 40; ++i) {
    memo->Lines()->Add(i % 3 == 0 ? kLong : "line " + std::to_string(i));
  }
  const LRESULT count = plat::SendMessage(memo->Handle(), plat::EM_GETLINECOUNT, 0, 0);
  EXPECT_EQ(memo->SelStart(), static_cast<int>(memo->Text().size()));
  // wParam -1 asks for the line holding the caret, which must be the last visual line.
  EXPECT_EQ(plat::SendMessage(memo->Handle(), plat::EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), count - 1);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(plat::GetScrollInfo(memo->Handle(), SB_VERT, info));
  EXPECT_EQ(info.nMax, count - 1);
  // Position plus page equal to the count means the bar is scrolled fully down, so a page of 10
  // over 50 lines puts nPos at 40.
  EXPECT_EQ(info.nPos + static_cast<int>(info.nPage), count);
}

}  // namespace
