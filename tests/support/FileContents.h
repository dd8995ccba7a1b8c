#pragma once
// Whole-file reads and writes for the tests of saving (Qt Test).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace testsupport {

// The file's bytes, or "<unreadable>" (never a file's real contents in these
// tests) when it cannot be opened.
inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Replaces the file's contents; a failure fails the calling test function.
inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace testsupport
