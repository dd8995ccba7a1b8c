#include "SegmentPainter.h"

#include <QPainter>
#include <QPen>
#include <vector>

#include "ChartColour.h"

void paintSegments(QPainter& p, const QPointF* pts, const chartgeom::Vertex* v, std::size_t m, double d,
                   const PointColours& colourOf) {
  p.save();
  const QPointF depth(d, -d);
  std::size_t i = 0;
  std::vector<QPointF> line;
  while (i < m) {
    // A polyline: from a moveTo to before the next one.
    std::size_t j = i + 1;
    while (j < m && !(v[j].moveTo)) ++j;
    if (j == i + 1) {
      // A lone point: a small dot, so that it can be seen.
      const QColor c = toQColor(colourOf(v[i].index));
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(pts[i], 3.0, 3.0);
    } else {
      std::size_t k = i;
      while (k + 1 < j) {
        const TColor c = colourOf(v[k + 1].index);
        std::size_t r = k + 1;
        while (r + 1 < j && colourOf(v[r + 1].index) == c) ++r;
        const QColor qc = toQColor(c);
        if (d > 0) {
          p.setRenderHint(QPainter::Antialiasing, false);
          p.setPen(Qt::NoPen);
          p.setBrush(qc);
          for (std::size_t s = k; s < r; ++s) {
            const QPointF quad[4] = {pts[s], pts[s + 1], pts[s + 1] + depth, pts[s] + depth};
            p.drawConvexPolygon(quad, 4);
          }
          p.setRenderHint(QPainter::Antialiasing, true);
          p.setBrush(Qt::NoBrush);
          p.setPen(QPen(qc.darker(150), 0));
          line.assign(pts + k, pts + r + 1);
          for (QPointF& q : line) q += depth;
          p.drawPolyline(line.data(), static_cast<int>(line.size()));
          p.drawPolyline(pts + k, static_cast<int>(r - k + 1));
        } else {
          p.setRenderHint(QPainter::Antialiasing, true);
          p.setBrush(Qt::NoBrush);
          p.setPen(QPen(qc, 1.5));
          p.drawPolyline(pts + k, static_cast<int>(r - k + 1));
        }
        k = r;
      }
    }
    i = j;
  }
  p.restore();
}
