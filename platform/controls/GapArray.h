// A sequence held in one array with a gap where it last changed. Replacing elements moves the gap there
// first, so a change costs the elements between it and the change before (plus the elements replaced),
// not all the elements after it: typing and breaking lines at one place of a long text move nothing else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace plat::rich {

template <class T>
class GapArray {
 public:
  GapArray() = default;
  explicit GapArray(std::size_t count) : fItems(count) {}

  std::size_t size() const { return fItems.size() - fGap; }
  T& operator[](std::size_t i) { return fItems[i < fGapStart ? i : i + fGap]; }
  const T& operator[](std::size_t i) const { return fItems[i < fGapStart ? i : i + fGap]; }

  // Elements [at, at + removed) give way to the elements of [first, last), moved in.
  template <class It>
  void Replace(std::size_t at, std::size_t removed, It first, It last) {
    MoveGap(at);
    for (std::size_t i = 0; i < removed; ++i) {
      fItems[fGapStart + fGap + i] = T();  // frees what the element held
    }
    fGap += removed;
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    if (count > fGap) {
      Grow(count);
    } else if (fGap > 2 * size() + kSpareGap + count) {
      Grow(count);  // most of the array is gap after a large removal: give the memory back
    }
    for (; first != last; ++first) {
      fItems[fGapStart++] = std::move(*first);
      --fGap;
    }
  }

 private:
  static constexpr std::size_t kSpareGap = 64;

  // The gap moves to start at `at`; the elements it passes move to its other side.
  void MoveGap(std::size_t at) {
    if (fGap == 0) {  // nothing lies between: moving elements onto themselves would empty them
      fGapStart = at;
      return;
    }
    const auto begin = fItems.begin();
    const auto gapStart = static_cast<std::ptrdiff_t>(fGapStart);
    const auto gap = static_cast<std::ptrdiff_t>(fGap);
    const auto to = static_cast<std::ptrdiff_t>(at);
    if (at < fGapStart) {
      std::move_backward(begin + to, begin + gapStart, begin + gapStart + gap);
    } else if (at > fGapStart) {
      std::move(begin + gapStart + gap, begin + to + gap, begin + gapStart);
    }
    fGapStart = at;
  }

  // A new array with a gap of at least `count` elements and room to grow by about half the size.
  void Grow(std::size_t count) {
    const std::size_t before = fGapStart;
    const std::size_t after = fItems.size() - fGapStart - fGap;
    const std::size_t gap = count + kSpareGap + (before + after) / 2;
    std::vector<T> items(before + gap + after);
    std::move(fItems.begin(), fItems.begin() + static_cast<std::ptrdiff_t>(before), items.begin());
    std::move(fItems.end() - static_cast<std::ptrdiff_t>(after), fItems.end(),
              items.begin() + static_cast<std::ptrdiff_t>(before + gap));
    fItems = std::move(items);
    fGap = gap;
  }

  std::vector<T> fItems;
  std::size_t fGapStart = 0;
  std::size_t fGap = 0;
};

}  // namespace plat::rich
