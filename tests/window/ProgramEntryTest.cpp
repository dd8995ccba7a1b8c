// The program's start and end, run in-process: the status the program exits
// with is the event loop's.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ProgramEntry.h"
#include "Unit1.h"

class ProgramEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void exitStatusIsTheEventLoops_data() {
    QTest::addColumn<int>("loopStatus");  // -1: the window is closed instead
    QTest::addColumn<int>("expected");
    QTest::newRow("window closed") << -1 << 0;
    QTest::newRow("loop ends with 3") << 3 << 3;
    QTest::newRow("loop ends with 1") << 1 << 1;
  }
  void exitStatusIsTheEventLoops() {
    QFETCH(int, loopStatus);
    QFETCH(int, expected);
    bool shown = false;
    QTimer::singleShot(50, [&] {
      shown = Form1 && Form1->isVisible();
      if (loopStatus < 0)
        Form1->close();
      else
        QCoreApplication::exit(loopStatus);
    });
    QCOMPARE(runProgram(), expected);
    QVERIFY(shown);
  }
};

QTEST_MAIN(ProgramEntryTest)
#include "ProgramEntryTest.moc"
