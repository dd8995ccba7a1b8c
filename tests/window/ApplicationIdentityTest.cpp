// The started program names itself as its menu entry does and shows its
// icon, so that a desktop can match the window to the entry.
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>

#include "ProgramEntry.h"
#include "Unit1.h"

namespace {
// Whether any pixel of the icon drawn at `size` px is not transparent.
bool paintsSomething(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size, size).toImage();
  if (image.isNull()) return false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}
}  // namespace

class ApplicationIdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void windowMatchesItsMenuEntry() {
    QString desktopFileName;
    bool formIcon = false;
    bool applicationIcon = false;
    QTimer::singleShot(50, [&] {
      desktopFileName = QGuiApplication::desktopFileName();
      formIcon = Form1 && paintsSomething(Form1->windowIcon(), 16) && paintsSomething(Form1->windowIcon(), 256);
      applicationIcon = paintsSomething(QApplication::windowIcon(), 48);
      Form1->close();
    });
    QCOMPARE(runProgram(), 0);
    // The entry the build installs, by its file name.
    QCOMPARE(desktopFileName, QFileInfo(QStringLiteral(DESKTOP_ENTRY)).completeBaseName());
    QVERIFY(formIcon);
    QVERIFY(applicationIcon);
  }
};

QTEST_MAIN(ApplicationIdentityTest)
#include "ApplicationIdentityTest.moc"
