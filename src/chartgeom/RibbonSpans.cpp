#include "chartgeom/RibbonSpans.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace chartgeom {

namespace {

struct Cover {
  int top = INT_MAX;
  int bottom = INT_MIN;
  bool empty() const { return top > bottom; }
  void add(double y) {
    const double r = std::floor(y);
    const int row = r < -1e9 ? -1000000000 : r > 1e9 ? 1000000000 : static_cast<int>(r);
    top = std::min(top, row);
    bottom = std::max(bottom, row);
  }
};

}  // namespace

std::vector<Span> ribbonSpans(const PixelVertex* v, std::size_t n, int xBegin, int xEnd, int depth) {
  std::vector<Span> out;
  if (xEnd <= xBegin || n == 0) return out;
  depth = std::max(depth, 0);
  const int first = xBegin - depth;  // columns that sweep into [xBegin, xEnd)
  std::vector<Cover> cover(static_cast<std::size_t>(xEnd - first));
  auto column = [&](double x) {
    const double c = std::floor(x);
    return c < first ? first - 1 : c >= xEnd ? xEnd : static_cast<int>(c);
  };
  auto addAt = [&](int c, double y) {
    if (c >= first && c < xEnd) cover[static_cast<std::size_t>(c - first)].add(y);
  };

  for (std::size_t i = 0; i < n; ++i) {
    const bool joined = i > 0 && !v[i].moveTo;
    if (!joined) {
      addAt(column(v[i].x), v[i].y);
      continue;
    }
    PixelVertex a = v[i - 1], b = v[i];
    if (a.x > b.x) std::swap(a, b);
    const int ca = column(a.x), cb = column(b.x);
    if (ca == cb) {
      addAt(ca, a.y);
      addAt(ca, b.y);
      continue;
    }
    // Each column the segment crosses gets the y at its two borders (or at
    // the segment's ends inside it).
    const double slope = (b.y - a.y) / (b.x - a.x);
    const int lo = std::max(ca, first), hi = std::min(cb, xEnd - 1);
    for (int c = lo; c <= hi; ++c) {
      const double x0 = std::max(a.x, static_cast<double>(c));
      const double x1 = std::min(b.x, static_cast<double>(c) + 1);
      addAt(c, a.y + (x0 - a.x) * slope);
      addAt(c, a.y + (x1 - a.x) * slope);
    }
  }

  std::vector<Cover> runs;
  runs.reserve(static_cast<std::size_t>(depth) + 1);
  for (int x = xBegin; x < xEnd; ++x) {
    runs.clear();
    for (int t = 0; t <= depth; ++t) {
      const Cover& c = cover[static_cast<std::size_t>(x - t - first)];
      if (!c.empty()) runs.push_back({c.top - t, c.bottom - t});
    }
    if (runs.empty()) continue;
    std::sort(runs.begin(), runs.end(), [](const Cover& p, const Cover& q) { return p.top < q.top; });
    Cover cur = runs.front();
    for (std::size_t k = 1; k < runs.size(); ++k) {
      if (runs[k].top <= cur.bottom + 1) {
        cur.bottom = std::max(cur.bottom, runs[k].bottom);
      } else {
        out.push_back({x, cur.top, cur.bottom});
        cur = runs[k];
      }
    }
    out.push_back({x, cur.top, cur.bottom});
  }
  return out;
}

}  // namespace chartgeom
