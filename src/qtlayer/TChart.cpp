#include "qtlayer/TChart.h"

#include <QPainter>

TChart::TChart(QWidget* parent) : QWidget(parent), series_(new TLineSeries(this)) {
  connect(series_, &TLineSeries::changed, this, qOverload<>(&QWidget::update));
}
TLineSeries* TChart::Series(int index) const { return index == 0 ? series_ : nullptr; }
void TChart::setTitle(const QString& t) { title_ = t; update(); }
void TChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawText(rect(), Qt::AlignTop | Qt::AlignHCenter, title_);
}
