#include "ImageFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <cerrno>

namespace {

// Qt's own error texts are English; the user gets the cause from errno,
// which the failing system call has just set.
QString reasonOf(int error, const QString& qtText) {
  switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("нет прав на запись в эту папку");
    case EROFS: return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("папка не найдена");
    case EISDIR: return QStringLiteral("это имя папки, а не файла");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("на диске нет места");
    case EFBIG: return QStringLiteral("файл превышает допустимый размер");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя");
    default: return QStringLiteral("ошибка ввода-вывода (%1)").arg(qtText);
  }
}

}  // namespace

bool writeFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write, QString* reason) {
  // QSaveFile refuses a directory without a system call to tell why.
  if (QFileInfo(path).isDir()) {
    *reason = reasonOf(EISDIR, {});
    return false;
  }
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) {
    *reason = reasonOf(errno, file.errorString());
    return false;
  }
  errno = 0;
  const bool written = write(file);
  const int writeErrno = errno;
  if (!written || file.error() != QFileDevice::NoError) {
    *reason = reasonOf(writeErrno, file.errorString());
    file.cancelWriting();
    return false;
  }
  errno = 0;
  if (!file.commit()) {
    *reason = reasonOf(errno, file.errorString());
    return false;
  }
  return true;
}

void showSaveFailure(QWidget* parent, const QString& path, const QString& reason) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("ошибка"),
                  QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(QDir::toNativeSeparators(path), reason),
                  QMessageBox::Ok, parent);
  box.setWindowModality(Qt::WindowModal);
  box.exec();
}
