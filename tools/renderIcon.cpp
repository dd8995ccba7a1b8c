// Renders an SVG file into a square PNG of the given size, for the icon
// theme's fixed sizes. Built and run on the build machine only.
//
//   render_icon <input.svg> <size in px> <output.png>
//
// Exits 0 when the PNG was written, 1 when the SVG cannot be read or the
// PNG cannot be written, 2 on a bad command line.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <input.svg> <size> <output.png>\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || size < 1 || size > 4096) {
    std::fprintf(stderr, "%s: size must be 1 to 4096 px, not '%s'\n", argv[0], argv[2]);
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "%s: cannot read the SVG file %s\n", argv[0], argv[1]);
    return 1;
  }
  QImage image(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}
