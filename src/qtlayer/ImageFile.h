#pragma once

#include <QString>
#include <functional>

class QIODevice;
class QWidget;

// Writes a file the user asked for through QSaveFile, synchronously (a
// picture is small): write fills the device and returns false on a failure
// of its own. Either path holds the complete new content, or it is as it
// was before (an old file intact, no new or partial file) and reason says
// why in Russian. Returns success.
bool writeFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write, QString* reason);

// The box for a failed save: «Не удалось сохранить файл «NAME»: REASON»,
// modal to parent's window.
void showSaveFailure(QWidget* parent, const QString& path, const QString& reason);
