// Region combinations and queries.
#include <gtest/gtest.h>

#include "platform/gfx/Region.h"

using plat::Region;

namespace {

// Sums the areas of the region's rectangles.
int Area(const Region& r) {
  int area = 0;
  for (const RECT& rect : r.Rects()) {
    area += (rect.right - rect.left) * (rect.bottom - rect.top);
  }
  return area;
}

// A combine mode, the expected area of the result, and the expected kind that Combine returns.
struct CombineCase {
  int mode;
  int area;
  int kind;
};

TEST(Regions, CombineModes) {
  // Two 10 x 10 squares overlapping in a 5 x 5 corner.
  const Region a(RECT{0, 0, 10, 10});
  const Region b(RECT{5, 5, 15, 15});
  const CombineCase cases[] = {
      {RGN_AND, 25, SIMPLEREGION},   {RGN_OR, 175, COMPLEXREGION},  {RGN_XOR, 150, COMPLEXREGION},
      {RGN_DIFF, 75, COMPLEXREGION}, {RGN_COPY, 100, SIMPLEREGION},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Region out;
    EXPECT_EQ(Region::Combine(out, a, b, c.mode), c.kind);
    EXPECT_EQ(Area(out), c.area);  // the rectangles never overlap
  }
  Region out;
  // An unknown mode number returns ERROR.
  EXPECT_EQ(Region::Combine(out, a, b, 99), ERROR);
}

TEST(Regions, QueriesAndOffset) {
  Region r(RECT{0, 0, 10, 10});
  r.Subtract(RECT{3, 3, 6, 6});
  EXPECT_FALSE(r.Contains(4, 4));
  EXPECT_TRUE(r.Contains(2, 4));
  // The right edge is exclusive, so x = 10 is outside the 10 x 10 square.
  EXPECT_FALSE(r.Contains(10, 0));
  EXPECT_TRUE(r.Touches(RECT{9, 9, 20, 20}));
  EXPECT_FALSE(r.Touches(RECT{3, 3, 6, 6}));
  // A rectangle that only abuts the region at x = 10 does not touch it.
  EXPECT_FALSE(r.Touches(RECT{10, 0, 12, 10}));
  // The box ignores the hole and spans the whole outline.
  EXPECT_EQ(r.Box(), (RECT{0, 0, 10, 10}));
  r.Offset(5, -2);
  EXPECT_TRUE(r.Contains(8, 1) == false);
  EXPECT_EQ(r.Box(), (RECT{5, -2, 15, 8}));
  Region same(RECT{5, -2, 15, 8});
  // After Offset(5,-2) the hole {3,3,6,6} lies at {8,1,11,4}, so this region covers the same area.
  same.Subtract(RECT{8, 1, 11, 4});
  EXPECT_TRUE(r.SameArea(same));
  r.Intersect(RECT{100, 100, 101, 101});
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(r.Kind(), NULLREGION);
  EXPECT_TRUE(Region(RECT{5, 5, 5, 9}).Empty());
}

}  // namespace
