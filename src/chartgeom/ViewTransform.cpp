#include "chartgeom/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace chartgeom {

namespace {

constexpr long double kPixelLimit = 1e7L;
constexpr long double kMaxZoomOut = 1000;

double clampPixel(long double p) noexcept {
  if (!(p > -kPixelLimit)) return static_cast<double>(-kPixelLimit);
  if (p > kPixelLimit) return static_cast<double>(kPixelLimit);
  return static_cast<double>(p);
}

// Grows or shrinks [lo, hi] about `anchor` so its span is within limits.
AxisRange limitSpan(AxisRange r, long double anchor, const AxisRange& whole) noexcept {
  const long double span = r.hi - r.lo;
  const long double low = minimumSpan(r);
  const long double high = std::max((whole.hi - whole.lo) * kMaxZoomOut, low);
  long double want = span;
  if (!(span >= low)) want = low;
  else if (span > high) want = high;
  if (want != span) {
    const long double f = span > 0 ? (anchor - r.lo) / span : 0.5L;
    r.lo = anchor - f * want;
    r.hi = r.lo + want;
  }
  return r;
}

}  // namespace

long double minimumSpan(const AxisRange& r) noexcept {
  const long double m = std::max(std::fabs(r.lo), std::fabs(r.hi));
  return std::max(m * 0x1p-50L, 0x1p-1072L);
}

ViewTransform::ViewTransform(const View& view, const Viewport& viewport) noexcept
    : view_(view), viewport_(viewport) {
  sx_ = viewport.width / (view.x.hi - view.x.lo);
  sy_ = viewport.height / (view.y.hi - view.y.lo);
}

double ViewTransform::toPixelX(long double x) const noexcept {
  return clampPixel(viewport_.left + (x - view_.x.lo) * sx_);
}
double ViewTransform::toPixelY(long double y) const noexcept {
  return clampPixel(viewport_.top + viewport_.height - (y - view_.y.lo) * sy_);
}
long double ViewTransform::toDataX(double px) const noexcept {
  return view_.x.lo + (px - viewport_.left) / sx_;
}
long double ViewTransform::toDataY(double py) const noexcept {
  return view_.y.lo + (viewport_.top + viewport_.height - py) / sy_;
}

View zoomToPixels(const ViewTransform& t, double x0, double y0, double x1, double y1,
                  const View& whole) noexcept {
  AxisRange x{t.toDataX(std::min(x0, x1)), t.toDataX(std::max(x0, x1))};
  AxisRange y{t.toDataY(std::max(y0, y1)), t.toDataY(std::min(y0, y1))};
  return {limitSpan(x, (x.lo + x.hi) / 2, whole.x), limitSpan(y, (y.lo + y.hi) / 2, whole.y)};
}

View panByPixels(const ViewTransform& t, double dx, double dy, const View& whole) noexcept {
  const View& v = t.view();
  const long double ddx = t.toDataX(t.viewport().left) - t.toDataX(t.viewport().left + dx);
  const long double ddy = t.toDataY(t.viewport().top) - t.toDataY(t.viewport().top + dy);
  View r{{v.x.lo + ddx, v.x.hi + ddx}, {v.y.lo + ddy, v.y.hi + ddy}};
  // Far out the bounds lose resolution; keep the spans as they were.
  r.x = limitSpan(r.x, r.x.lo, whole.x);
  r.y = limitSpan(r.y, r.y.lo, whole.y);
  return r;
}

View zoomAtPixel(const ViewTransform& t, double px, double py, long double factor,
                 const View& whole) noexcept {
  const View& v = t.view();
  const long double ax = t.toDataX(px), ay = t.toDataY(py);
  AxisRange x{ax - (ax - v.x.lo) * factor, ax + (v.x.hi - ax) * factor};
  AxisRange y{ay - (ay - v.y.lo) * factor, ay + (v.y.hi - ay) * factor};
  return {limitSpan(x, ax, whole.x), limitSpan(y, ay, whole.y)};
}

}  // namespace chartgeom
