#pragma once

#include <QWidget>

#include "qtlayer/TLineSeries.h"

// The graph: one line series drawn with QPainter.
// STUB API: the chart work fills in the implementation.
class TChart : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
 public:
  explicit TChart(QWidget* parent = nullptr);

  // Series 0 is created with the chart and owned by it; any other index is null.
  TLineSeries* Series(int index) const;

  QString title() const { return title_; }
  void setTitle(const QString& t);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TLineSeries* series_;
  QString title_;
};
