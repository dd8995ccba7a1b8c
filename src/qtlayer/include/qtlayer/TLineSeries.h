#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tabulation/Tabulation.h"

// 0x00BBGGRR, as the run's colour values.
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

// A line series: points kept in ascending x, each with its own colour.
// STUB API: the chart work fills in the implementation; the signatures below
// are what the window relies on.
class TLineSeries : public QObject {
  Q_OBJECT
 public:
  explicit TLineSeries(QObject* parent = nullptr);

  // Removes every point.
  void Clear();
  // Inserts (x, y) at its place by ascending x (O(1) when appended in order);
  // a NaN y is a point without a value (no line to or from it).
  void AddXY(double x, double y, const QString& label, TColor colour);
  // Replaces all points with a run's result without copying it; its points are
  // already ascending and share the result's colour.
  void Assign(std::shared_ptr<const tabulation::Points> points);

  std::size_t Count() const;
  double XValue(std::size_t i) const;
  double YValue(std::size_t i) const;  // NaN when the point has no value
  TColor ValueColor(std::size_t i) const;

  TColor SeriesColor() const { return seriesColor_; }
  void setSeriesColor(TColor c);

 signals:
  // Emitted after every change of the points or the colour.
  void changed();

 private:
  std::shared_ptr<const tabulation::Points> points_;
  TColor seriesColor_ = clRed;
};
