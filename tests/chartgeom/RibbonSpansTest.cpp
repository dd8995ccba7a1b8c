#include "chartgeom/RibbonSpans.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using chartgeom::PixelVertex;
using chartgeom::Span;

std::vector<Span> spans(const std::vector<PixelVertex>& v, int xBegin, int xEnd, int depth) {
  return chartgeom::ribbonSpans(v.data(), v.size(), xBegin, xEnd, depth);
}

void expectSpans(const std::vector<Span>& got, const std::vector<Span>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].top, want[i].top);
    EXPECT_EQ(got[i].bottom, want[i].bottom);
  }
}

TEST(RibbonSpans, HorizontalLineSweptThreePixels) {
  // Columns 10..20 at row 50, raised by one row per column of depth.
  std::vector<Span> want{{10, 50, 50}, {11, 49, 50}, {12, 48, 50}};
  for (int x = 13; x <= 20; ++x) want.push_back({x, 47, 50});
  want.insert(want.end(), {{21, 47, 49}, {22, 47, 48}, {23, 47, 47}});
  expectSpans(spans({{10.2, 50.5, true}, {20.7, 50.5, false}}, 0, 30, 3), want);
}

TEST(RibbonSpans, SlopedSegmentCoversEachColumnsPart) {
  // y = 10 (x - 0.5): column 0 holds y 0..5, column 1 5..15, column 2 15..20.
  expectSpans(spans({{0.5, 0, true}, {2.5, 20, false}}, 0, 10, 0), {{0, 0, 5}, {1, 5, 15}, {2, 15, 20}});
}

TEST(RibbonSpans, RunsThatDoNotTouchStaySeparate) {
  // Column 6 gets row 40 from itself and row 10 - 1 swept in from column 5:
  // two runs; a vertical stroke gives one.
  expectSpans(spans({{5.5, 10, true}, {6.5, 40, true}}, 0, 10, 1),
              {{5, 10, 10}, {6, 9, 9}, {6, 40, 40}, {7, 39, 39}});
  expectSpans(spans({{5.5, 10, true}, {5.5, 40, false}}, 0, 10, 0), {{5, 10, 40}});
}

TEST(RibbonSpans, ClipsToTheColumnsAsked) {
  // A segment from far left to far right: only [100, 103) comes out, and a
  // vertex outside sweeps in through the depth.
  expectSpans(spans({{-1e7, 5, true}, {1e7, 5, false}}, 100, 103, 0), {{100, 5, 5}, {101, 5, 5}, {102, 5, 5}});
  expectSpans(spans({{98.5, 30, true}}, 100, 103, 2), {{100, 28, 28}});
  EXPECT_TRUE(spans({}, 0, 10, 3).empty());
}

}  // namespace
