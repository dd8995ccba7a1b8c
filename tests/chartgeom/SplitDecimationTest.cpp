// The reduction split into parts against the whole pass: the same vertices,
// index and moveTo, for every number of parts, and cuts that fall between
// columns so that the parts share the work.
#include "chartgeom/Decimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "RandomSeed.h"

namespace {

using chartgeom::ColumnGrid;
using chartgeom::Vertex;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Series {
  std::vector<double> x, y;
  long double lo, hi;
  ColumnGrid grid;
};

std::vector<Vertex> whole(const Series& s) {
  return chartgeom::decimate(s.x.data(), s.y.data(), s.x.size(), s.lo, s.hi, s.grid);
}

// Part k reduced in the order given, then joined.
std::vector<Vertex> split(const Series& s, std::size_t parts, bool reversed) {
  chartgeom::SplitDecimation d(s.x.data(), s.y.data(), s.x.size(), s.lo, s.hi, s.grid, parts);
  EXPECT_EQ(d.parts(), std::max<std::size_t>(parts, 1));
  for (std::size_t k = 0; k < d.parts(); ++k) d.reduce(reversed ? d.parts() - 1 - k : k);
  return d.join();
}

::testing::AssertionResult sameVertices(const std::vector<Vertex>& got, const std::vector<Vertex>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " vertices, the whole pass gives " << want.size();
  for (std::size_t k = 0; k < got.size(); ++k)
    if (got[k].index != want[k].index || got[k].moveTo != want[k].moveTo)
      return ::testing::AssertionFailure() << "vertex " << k << ": (" << got[k].index << ", " << got[k].moveTo
                                           << ") against (" << want[k].index << ", " << want[k].moveTo << ")";
  return ::testing::AssertionSuccess();
}

// Every part count from 1 to past the number of points, in order and in
// reverse (the parts must not depend on each other).
void expectSameForEveryPartCount(const Series& s) {
  const std::vector<Vertex> want = whole(s);
  for (std::size_t parts = 0; parts <= s.x.size() + 2; ++parts) {
    SCOPED_TRACE(testing::Message() << parts << " parts");
    EXPECT_TRUE(sameVertices(split(s, parts, false), want));
    EXPECT_TRUE(sameVertices(split(s, parts, true), want));
  }
}

std::vector<double> ramp(std::size_t n, double from, double step) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = from + step * static_cast<double>(i);
  return x;
}

// y with a gap (NaN) wherever gap(i) holds, i mod 5 otherwise.
template <class Gap>
std::vector<double> values(std::size_t n, Gap gap) {
  std::vector<double> y(n);
  for (std::size_t i = 0; i < n; ++i) y[i] = gap(i) ? kNaN : static_cast<double>((i * 7) % 5);
  return y;
}

struct SplitCase {
  const char* name;
  Series series;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitDecimationCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitDecimationCases, GiveTheWholePassVertices) { expectSameForEveryPartCount(GetParam().series); }

const double kBig = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Series, SplitDecimationCases,
    testing::Values(
        // Four points a column, gaps at every offset inside one.
        SplitCase{"GapsBreakPieces",
                  {ramp(48, 0, 0.25), values(48, [](std::size_t i) { return i % 7 == 3 || i % 11 == 0; }), -1, 13,
                   {0, 1}}},
        // Eight points a column, every other one without a value: four
        // pieces a column, the middle ones folded into a stroke.
        SplitCase{"ColumnsOfManyPieces",
                  {ramp(64, 0, 0.125), values(64, [](std::size_t i) { return i % 2 == 1; }), -1, 9, {0, 1}}},
        // Pieces that end and begin exactly at a column's edge.
        SplitCase{"GapAtEveryColumnEdge",
                  {ramp(40, 0, 0.25), values(40, [](std::size_t i) { return i % 4 == 0; }), -1, 11, {0, 1}}},
        SplitCase{"InfiniteXAtTheEnds",
                  {{-kInf, -kInf, 0, 0.5, 1, 1.5, 2, 2.5, 3, kInf, kInf}, {1, 2, 3, 1, 4, kNaN, 5, 2, 6, 7, 8}, -kInf,
                   kInf, {0, 1}}},
        SplitCase{"OnlyInfiniteX", {{-kInf, -kInf, kInf, kInf}, {1, 2, 3, 4}, -kInf, kInf, {0, 1}}},
        // lo and hi inside columns: the points beyond are left out but for
        // one neighbour each side.
        SplitCase{"RangeCutsInsideColumns",
                  {ramp(60, 0, 0.2), values(60, [](std::size_t i) { return i % 9 == 4; }), 3.3L, 7.7L, {0, 1}}},
        SplitCase{"RangeBetweenPoints", {ramp(20, 0, 1), values(20, [](std::size_t) { return false; }), 5.2L, 5.8L, {0, 1}}},
        SplitCase{"OnePointAColumn",
                  {ramp(30, 0, 1), values(30, [](std::size_t i) { return i % 6 == 5; }), -1, 40, {0.5L, 1}}},
        // Columns of one point between crowded ones.
        SplitCase{"LonePointsBetweenCrowdedColumns",
                  {{0, 0.1, 0.2, 0.3, 1.5, 2.1, 2.2, 2.3, 3.5, 4.5, 5.1, 5.2, 5.9},
                   {1, 3, 2, 5, 4, 1, 6, 2, 3, 9, 8, kNaN, 7},
                   -1,
                   9,
                   {0, 1}}},
        SplitCase{"AllInOneColumn", {ramp(25, 0, 0.01), values(25, [](std::size_t i) { return i % 4 == 2; }), -1, 2, {0, 10}}},
        SplitCase{"NoValues", {ramp(12, 0, 0.5), values(12, [](std::size_t) { return true; }), -1, 7, {0, 1}}},
        SplitCase{"NoPoints", {{}, {}, 0, 1, {0, 1}}},
        // Equal x in long runs, across where the parts are cut.
        SplitCase{"RunsOfEqualX",
                  {{1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3}, values(18, [](std::size_t i) { return i == 9; }),
                   0, 4, {0, 0.5L}}},
        // Columns the magnitude cannot tell apart, or beyond the column
        // index's range: every distinct x a column of its own.
        SplitCase{"ColumnsBelowTheResolution",
                  {{1e300, 1e300, 2e300, 2e300, 2e300, 3e300, 4e300, 4e300}, {1, 5, 2, kNaN, 3, 4, 6, 0}, 0, 1e301L,
                   {0, 1e-300L}}},
        SplitCase{"ColumnsBelowAnUlp",
                  {{1, 1, 1, 1 + 2.220446049250313e-16, 1 + 2.220446049250313e-16, 1 + 4.440892098500626e-16},
                   {1, 2, 3, 4, kNaN, 6},
                   0,
                   2,
                   {0.5L, 1e-25L}}},
        SplitCase{"HugeSpan", {{-kBig, -kBig / 2, 0, kBig / 2, kBig}, {1, 2, 3, 2, 1}, -kBig, kBig, {-kBig, 1e306L}}},
        SplitCase{"SubnormalColumns",
                  {{0, kTiny, kTiny, 2 * kTiny, 3 * kTiny, 3 * kTiny}, {1, 5, 1, 5, 2, 3}, 0, 3 * kTiny, {0, kTiny}}}),
    [](const testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

// Random series like the chart's worst: equal x, ties in y, gaps, infinite
// y and x, grids of every scale, any number of parts.
TEST(SplitDecimation, RandomSeriesGiveTheWholePassVertices) {
  const std::uint64_t seed = testsupport::randomSeed("CHARTGEOM_SPLIT_SEED");
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 3000; ++trial) {
    SCOPED_TRACE(testing::Message() << "CHARTGEOM_SPLIT_SEED=" << seed << " trial " << trial);
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, trial % 10 == 0 ? 5000 : 80)(rng);
    const double gapRate = std::array<double, 4>{0, 0.02, 0.3, 0.8}[trial % 4];
    Series s{std::vector<double>(n), std::vector<double>(n), 0, 0, {}};
    double xv = unit(rng) * 10 - 5;
    for (std::size_t i = 0; i < n; ++i) {
      if (unit(rng) > 0.2) xv += unit(rng) * 0.3;
      s.x[i] = xv;
      const double r = unit(rng);
      s.y[i] = r < gapRate ? (r < gapRate / 10 ? kInf : kNaN) : std::round(unit(rng) * 8);
    }
    if (n > 2 && trial % 7 == 0) s.x.front() = -kInf, s.x.back() = kInf;
    s.lo = unit(rng) * 30 - 10;
    s.hi = s.lo + unit(rng) * 20;
    s.grid = {unit(rng) * 4 - 2, std::pow(10.0L, unit(rng) * 5 - 4)};
    const std::size_t parts = std::uniform_int_distribution<std::size_t>(1, 16)(rng);
    ASSERT_TRUE(sameVertices(split(s, parts, trial % 2 == 1), whole(s))) << parts << " parts";
  }
}

// The column of x by walking the grid's starts, as its definition reads.
std::int64_t walkedColumn(const ColumnGrid& g, double x) {
  auto start = [&](std::int64_t k) { return g.origin + static_cast<long double>(k) * g.width; };
  auto k = static_cast<std::int64_t>(std::floor((x - g.origin) / g.width));
  while (x < start(k)) --k;
  while (x >= start(k + 1)) ++k;
  return k;
}

// A dense sine over the chart's few hundred columns: each cut is the first
// point of a column, at most one column past an equal share of the points.
TEST(SplitDecimation, CutsFallOnColumnEdgesNearEqualShares) {
  const std::size_t n = 100'000, columns = 370;
  Series s{ramp(n, 0, 1e-4), std::vector<double>(n), 0, 0, {}};
  for (std::size_t i = 0; i < n; ++i) s.y[i] = std::sin(s.x[i]);
  s.lo = s.x.front();
  s.hi = s.x.back();
  s.grid = {s.lo, (s.hi - s.lo) / columns};
  const std::size_t perColumn = n / columns + 1;
  for (const std::size_t parts : {2, 3, 8, 64}) {
    SCOPED_TRACE(testing::Message() << parts << " parts");
    chartgeom::SplitDecimation d(s.x.data(), s.y.data(), n, s.lo, s.hi, s.grid, parts);
    for (std::size_t k = 0; k + 1 < parts; ++k) {
      const std::size_t cut = d.part(k).last, share = n * (k + 1) / parts;
      EXPECT_EQ(d.part(k + 1).first, cut);
      EXPECT_GE(cut, share);
      EXPECT_LE(cut, share + perColumn);
      EXPECT_LT(walkedColumn(s.grid, s.x[cut - 1]), walkedColumn(s.grid, s.x[cut])) << "cut " << cut;
    }
    for (std::size_t k = 0; k < parts; ++k) d.reduce(k);
    EXPECT_TRUE(sameVertices(d.join(), whole(s)));
  }
}

TEST(SplitDecimation, OnWorkersGivesTheWholePassVertices) {
  // Above and below the size where the parts go to the pool.
  for (const std::size_t n : {std::size_t{1000}, chartgeom::kSplitDecimationFrom + 1000}) {
    SCOPED_TRACE(n);
    Series s{ramp(n, 0, 0.1), std::vector<double>(n), 0, 0, {}};
    for (std::size_t i = 0; i < n; ++i) s.y[i] = i % 1001 == 0 ? kNaN : std::sin(s.x[i]);
    s.lo = -s.x.back();
    s.hi = 2 * s.x.back();
    s.grid = {0, s.x.back() / 397};
    EXPECT_TRUE(sameVertices(chartgeom::decimateOnWorkers(s.x.data(), s.y.data(), n, s.lo, s.hi, s.grid), whole(s)));
  }
}

}  // namespace
