#pragma once

#include <cstddef>
#include <vector>

namespace chartgeom {

// A vertex of a line already mapped to pixels (x right, y down).
struct PixelVertex {
  double x;
  double y;
  bool moveTo;  // nothing joins it to the vertex before
};

// One run of covered pixels in pixel column x: rows top..bottom inclusive.
struct Span {
  int x;
  int top;
  int bottom;
};

// The pixels a line covers when it is swept `depth` pixels to the right and
// up (the ribbon of a 3D line; depth 0: the line itself), as vertical runs
// per pixel column for columns [xBegin, xEnd), in column order and, within a
// column, top to bottom. A column's coverage by the line is one range of
// rows, from the lowest to the highest y of every segment's part inside it
// and of every vertex on its own there (so it suits a line without gaps: two
// pieces in one column become one run); the sweep is then the union, over
// t = 0..depth, of column x - t's coverage raised by t, with runs that touch
// merged.
//
// For a dense line (more vertices than columns) this fills each pixel once,
// where drawing one quadrilateral per segment would fill it about depth times
// over. Cost O(vertices + columns * depth log depth); allocates the result
// and O(columns) scratch. Vertex coordinates must be finite.
std::vector<Span> ribbonSpans(const PixelVertex* v, std::size_t n, int xBegin, int xEnd, int depth);

}  // namespace chartgeom
