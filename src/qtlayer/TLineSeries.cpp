#include "qtlayer/TLineSeries.h"

#include <cmath>

TLineSeries::TLineSeries(QObject* parent) : QObject(parent) {}
void TLineSeries::Clear() { points_.reset(); emit changed(); }
void TLineSeries::AddXY(double, double, const QString&, TColor) { emit changed(); }
void TLineSeries::Assign(std::shared_ptr<const tabulation::Points> p) { points_ = std::move(p); emit changed(); }
std::size_t TLineSeries::Count() const { return points_ ? points_->size() : 0; }
double TLineSeries::XValue(std::size_t i) const { return points_->x()[i]; }
double TLineSeries::YValue(std::size_t i) const { return points_->hasY() ? points_->y()[i] : std::nan(""); }
TColor TLineSeries::ValueColor(std::size_t) const { return points_->colour(); }
void TLineSeries::setSeriesColor(TColor c) { seriesColor_ = c; emit changed(); }
