#include "chartgeom/ViewTransform.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using chartgeom::View;
using chartgeom::ViewTransform;
using chartgeom::Viewport;

const View kWhole{{0, 10}, {0, 100}};
const Viewport kPort{40, 20, 300, 200};

TEST(ViewTransform, MapsTheViewOntoTheViewportAndBack) {
  const ViewTransform t(kWhole, kPort);
  EXPECT_DOUBLE_EQ(t.toPixelX(0), 40);
  EXPECT_DOUBLE_EQ(t.toPixelX(10), 340);
  EXPECT_DOUBLE_EQ(t.toPixelY(0), 220);  // y grows upwards
  EXPECT_DOUBLE_EQ(t.toPixelY(100), 20);
  EXPECT_NEAR(static_cast<double>(t.toDataX(190)), 5, 1e-12);
  EXPECT_NEAR(static_cast<double>(t.toDataY(120)), 50, 1e-12);
  // Far outside: clamped, never infinite.
  const ViewTransform huge({{0, 1e-300L}, {0, 1}}, kPort);
  EXPECT_TRUE(std::isfinite(huge.toPixelX(DBL_MAX)));
}

TEST(ViewTransform, ZoomToARectangleShowsIt) {
  const ViewTransform t(kWhole, kPort);
  const View v = chartgeom::zoomToPixels(t, 190, 120, 40, 220, kWhole);  // corners in any order
  EXPECT_NEAR(static_cast<double>(v.x.lo), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(v.x.hi), 5, 1e-12);
  EXPECT_NEAR(static_cast<double>(v.y.lo), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(v.y.hi), 50, 1e-12);
}

TEST(ViewTransform, PanFollowsThePointer) {
  const ViewTransform t(kWhole, kPort);
  const View v = chartgeom::panByPixels(t, 30, -20, kWhole);  // right and up
  EXPECT_NEAR(static_cast<double>(v.x.lo), -1, 1e-12);     // content moves right: view moves left
  EXPECT_NEAR(static_cast<double>(v.x.hi), 9, 1e-12);
  EXPECT_NEAR(static_cast<double>(v.y.lo), -10, 1e-12);
  EXPECT_NEAR(static_cast<double>(v.y.hi), 90, 1e-12);
}

TEST(ViewTransform, WheelZoomKeepsThePointUnderTheCursor) {
  const ViewTransform t(kWhole, kPort);
  const View v = chartgeom::zoomAtPixel(t, 100, 60, 0.5L, kWhole);
  const ViewTransform u(v, kPort);
  EXPECT_NEAR(static_cast<double>(u.toDataX(100)), static_cast<double>(t.toDataX(100)), 1e-12);
  EXPECT_NEAR(static_cast<double>(u.toDataY(60)), static_cast<double>(t.toDataY(60)), 1e-12);
  EXPECT_NEAR(static_cast<double>(v.x.hi - v.x.lo), 5, 1e-12);
}

// Zooming in or out without end stops at a span the data can resolve and at
// a thousand times the whole view: no zero span, NaN or infinity.
TEST(ViewTransform, RepeatedZoomStaysBounded) {
  for (const View whole : {kWhole, View{{-DBL_MAX, DBL_MAX}, {0, 4.9e-324L}}, View{{1, 1 + 2.2e-16L}, {-1, 1}}}) {
    View in = whole, out = whole;
    for (int i = 0; i < 5000; ++i) {
      in = chartgeom::zoomAtPixel(ViewTransform(in, kPort), 123, 77, 0.5L, whole);
      out = chartgeom::zoomAtPixel(ViewTransform(out, kPort), 123, 77, 2, whole);
    }
    for (const View& v : {in, out}) {
      ASSERT_TRUE(std::isfinite(v.x.lo) && std::isfinite(v.x.hi) && std::isfinite(v.y.lo) && std::isfinite(v.y.hi));
      EXPECT_GT(v.x.hi, v.x.lo);
      EXPECT_GT(v.y.hi, v.y.lo);
    }
    EXPECT_GE(in.x.hi - in.x.lo, chartgeom::minimumSpan(in.x) * 0.99L);
    EXPECT_LE(out.x.hi - out.x.lo, (whole.x.hi - whole.x.lo) * 1000.01L);
    EXPECT_LE(out.y.hi - out.y.lo, (whole.y.hi - whole.y.lo) * 1000.01L);
  }
}

}  // namespace
