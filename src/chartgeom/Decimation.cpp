#include "chartgeom/Decimation.h"

#include <algorithm>
#include <cmath>

namespace chartgeom {

namespace {

constexpr long double kColumnLimit = 4611686018427387904.0L;  // 2^62

inline bool drawable(const double* x, const double* y, std::size_t i) noexcept {
  return std::isfinite(x[i]) && std::isfinite(y[i]);
}

// The least double at or above b, so that for every double x, x < b exactly
// when x < the result (tried: comparing each x with the long double bound,
// and testing each x for finiteness, made the pass 2.4 times slower: 35 ms
// against 14.7 ms for 10^7 points).
double doubleBound(long double b) noexcept {
  double c = static_cast<double>(b);
  if (static_cast<long double>(c) < b) c = std::nextafter(c, INFINITY);
  return c;
}

struct Piece {
  std::size_t first, last, low, high;
};

}  // namespace

long double columnStart(const ColumnGrid& grid, std::int64_t k) noexcept {
  return grid.origin + static_cast<long double>(k) * grid.width;
}

std::int64_t columnOf(const ColumnGrid& grid, long double x) noexcept {
  long double q = std::floor((x - grid.origin) / grid.width);
  if (!(q > -kColumnLimit)) q = -kColumnLimit;  // also catches NaN
  if (q > kColumnLimit) q = kColumnLimit;
  auto k = static_cast<std::int64_t>(q);
  // The quotient is rounded; the column is defined by its start values.
  if (k > -static_cast<std::int64_t>(kColumnLimit) && x < columnStart(grid, k)) --k;
  else if (k < static_cast<std::int64_t>(kColumnLimit) && x >= columnStart(grid, k + 1)) ++k;
  return k;
}

IndexRange visibleRange(const double* x, std::size_t n, long double lo, long double hi) noexcept {
  const double* b = std::lower_bound(x, x + n, lo, [](double v, long double t) { return v < t; });
  const double* e = std::upper_bound(x, x + n, hi, [](long double t, double v) { return t < v; });
  std::size_t first = static_cast<std::size_t>(b - x);
  std::size_t last = static_cast<std::size_t>(e - x);
  if (first > 0) --first;
  if (last < n) ++last;
  return {first, std::max(first, last)};
}

MinMax ascendingFiniteRange(const double* x, std::size_t n) noexcept {
  std::size_t b = 0, e = n;
  while (b < e && !std::isfinite(x[b])) ++b;
  while (e > b && !std::isfinite(x[e - 1])) --e;
  if (b == e) return {};
  return {true, x[b], x[e - 1]};
}

MinMax drawableYRange(const double* x, const double* y, std::size_t first, std::size_t last) noexcept {
  MinMax r;
  if (!y || first >= last) return r;
  double lo = INFINITY, hi = -INFINITY;
  if (std::isfinite(x[first]) && std::isfinite(x[last - 1])) {
    // Ascending x with finite ends are all finite. A NaN y fails both
    // comparisons and leaves the bounds as they were; two chains each way
    // keep the loop at the speed of memory.
    double lo2 = INFINITY, hi2 = -INFINITY;
    std::size_t i = first;
    for (; i + 1 < last; i += 2) {
      const double a = y[i], b = y[i + 1];
      lo = a < lo ? a : lo;
      hi = a > hi ? a : hi;
      lo2 = b < lo2 ? b : lo2;
      hi2 = b > hi2 ? b : hi2;
    }
    if (i < last) {
      lo = y[i] < lo ? y[i] : lo;
      hi = y[i] > hi ? y[i] : hi;
    }
    lo = std::min(lo, lo2);
    hi = std::max(hi, hi2);
  }
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    // Infinite x or y somewhere: the plain test of each point.
    lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = first; i < last; ++i) {
      if (!drawable(x, y, i)) continue;
      lo = std::min(lo, y[i]);
      hi = std::max(hi, y[i]);
    }
  }
  if (lo <= hi) r = {true, lo, hi};
  return r;
}

std::vector<Vertex> decimate(const double* x, const double* y, std::size_t n,
                             long double lo, long double hi, const ColumnGrid& grid) {
  std::vector<Vertex> out;
  if (!y || n == 0) return out;
  const IndexRange range = visibleRange(x, n, lo, hi);
  const std::size_t begin = range.first, end = range.last;

  auto emitPiece = [&](const Piece& p) {
    std::size_t idx[4] = {p.first, p.low, p.high, p.last};
    std::sort(idx, idx + 4);
    std::size_t* u = std::unique(idx, idx + 4);
    for (std::size_t* q = idx; q != u; ++q) {
      bool move = *q == p.first && (*q == begin || !drawable(x, y, *q - 1));
      out.push_back({*q, move});
    }
  };

  std::size_t i = begin;
  while (i < end) {
    if (!drawable(x, y, i)) {
      ++i;
      continue;
    }
    const std::int64_t col = columnOf(grid, x[i]);
    double next = doubleBound(columnStart(grid, col + 1));
    // Columns too narrow to tell apart at this magnitude (or beyond the
    // clamped index range): the column holds the points equal to x[i], so
    // the pass always moves on.
    if (!(x[i] < next)) next = std::nextafter(x[i], INFINITY);
    // Pieces of this column: the first is emitted at once, the last is held
    // back, the ones between fold into one stroke.
    bool haveFirst = false, havePending = false, haveMiddle = false;
    Piece pending{}, middle{};
    while (i < end && (!std::isfinite(x[i]) || x[i] < next)) {
      if (!drawable(x, y, i)) {
        ++i;
        continue;
      }
      Piece p{i, i, i, i};
      double low = y[i], high = y[i];
      ++i;
      // x[i] >= x[p.first], finite, and below the finite or infinite bound:
      // finite too.
      while (i < end && x[i] < next && std::isfinite(y[i])) {
        if (y[i] < low) low = y[i], p.low = i;
        if (y[i] > high) high = y[i], p.high = i;
        ++i;
      }
      p.last = i - 1;
      if (!haveFirst) {
        emitPiece(p);
        haveFirst = true;
      } else {
        if (havePending) {
          if (!haveMiddle) {
            middle = pending;
            haveMiddle = true;
          } else {
            if (y[pending.low] < y[middle.low]) middle.low = pending.low;
            if (y[pending.high] > y[middle.high]) middle.high = pending.high;
          }
        }
        pending = p;
        havePending = true;
      }
    }
    if (haveMiddle) {
      const std::size_t a = std::min(middle.low, middle.high);
      const std::size_t b = std::max(middle.low, middle.high);
      out.push_back({a, true});
      if (b != a) out.push_back({b, false});
    }
    if (havePending) emitPiece(pending);
  }
  return out;
}

}  // namespace chartgeom
