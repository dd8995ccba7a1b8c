#include "qtlayer/TLineSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

TLineSeries::TLineSeries(QObject* parent) : QObject(parent) {}

void TLineSeries::Clear() {
  points_.reset();
  own_ = false;
  std::vector<double>().swap(x_);
  std::vector<double>().swap(y_);
  std::vector<TColor>().swap(colours_);
  nanTail_ = 0;
  mixedColours_ = false;
  emit replaced();
  emit changed();
}

void TLineSeries::makeOwn() {
  if (own_) return;
  std::vector<double> x, y;
  std::vector<TColor> c;
  if (points_) {
    const std::size_t n = points_->size();
    x.assign(points_->x(), points_->x() + n);
    if (points_->hasY()) y.assign(points_->y(), points_->y() + n);
    else y.assign(n, std::numeric_limits<double>::quiet_NaN());
    c.assign(n, points_->colour());
  }
  x_ = std::move(x);
  y_ = std::move(y);
  colours_ = std::move(c);
  nanTail_ = 0;
  mixedColours_ = false;
  points_.reset();
  own_ = true;
}

void TLineSeries::AddXY(double x, double y, const QString&, TColor colour) {
  makeOwn();
  if (!std::isfinite(y)) y = std::numeric_limits<double>::quiet_NaN();
  std::size_t pos = x_.size();
  if (!std::isnan(x)) {
    const std::size_t ordered = x_.size() - nanTail_;
    if (ordered > 0 && x < x_[ordered - 1]) {
      pos = static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.begin() + ordered, x) - x_.begin());
    } else {
      pos = ordered;
    }
  }
  // Reserve all three first so a failed allocation leaves nothing half done.
  if (x_.size() == x_.capacity() || y_.size() == y_.capacity() || colours_.size() == colours_.capacity()) {
    const std::size_t want = std::max<std::size_t>(16, x_.size() * 2);
    x_.reserve(want);
    y_.reserve(want);
    colours_.reserve(want);
  }
  x_.insert(x_.begin() + pos, x);
  y_.insert(y_.begin() + pos, y);
  if (!colours_.empty() && colour != colours_.front() && !mixedColours_) mixedColours_ = true;
  colours_.insert(colours_.begin() + pos, colour);
  if (std::isnan(x)) ++nanTail_;
  emit changed();
}

void TLineSeries::Assign(std::shared_ptr<const tabulation::Points> p) {
  std::vector<double>().swap(x_);
  std::vector<double>().swap(y_);
  std::vector<TColor>().swap(colours_);
  own_ = false;
  nanTail_ = 0;
  mixedColours_ = false;
  points_ = std::move(p);
  emit replaced();
  emit changed();
}

std::size_t TLineSeries::Count() const {
  if (own_) return x_.size();
  return points_ ? points_->size() : 0;
}

double TLineSeries::XValue(std::size_t i) const { return own_ ? x_[i] : points_->x()[i]; }

double TLineSeries::YValue(std::size_t i) const {
  if (own_) return y_[i];
  return points_->hasY() ? points_->y()[i] : std::numeric_limits<double>::quiet_NaN();
}

TColor TLineSeries::ValueColor(std::size_t i) const {
  const TColor c = own_ ? colours_[i] : points_->colour();
  return c == clTeeColor ? seriesColor_ : c;
}

void TLineSeries::setSeriesColor(TColor c) {
  seriesColor_ = c;
  emit changed();
}

const double* TLineSeries::xData() const {
  if (own_) return x_.data();
  return points_ ? points_->x() : nullptr;
}

const double* TLineSeries::yData() const {
  if (own_) return y_.data();
  return points_ ? points_->y() : nullptr;
}
