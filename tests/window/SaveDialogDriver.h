#pragma once

// Answers the save dialogs and boxes as a user would, while they are up
// (each runs its own event loop): the file dialog with a name and a filter,
// or Cancel; Qt's replace question with Yes; our replace question with
// "Заменить" or "Отмена"; any other box with OK. Keeps what it saw.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

struct SeenFileDialog {
  QString caption;
  QString proposedName;
  QString directory;
  QStringList filters;
  QString selectedFilter;
};

class SaveDialogDriver : public QObject {
 public:
  // An empty path cancels the file dialog.
  SaveDialogDriver(QString path, QString filter, bool replace = true)
      : path_(std::move(path)), filter_(std::move(filter)), replace_(replace) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(5);
  }

  QList<SeenFileDialog> dialogs;
  QStringList boxes;

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == handled_) return;
    handled_ = modal;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      dialogs.append({dialog->windowTitle(), name ? name->text() : QString(), dialog->directory().absolutePath(),
                      dialog->nameFilters(), dialog->selectedNameFilter()});
      if (path_.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->selectNameFilter(filter_);
      dialog->selectFile(path_);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as its Save button
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes.append(box->text());
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        yes->click();
        return;
      }
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == (replace_ ? QStringLiteral("Заменить") : QStringLiteral("Отмена"))) {
          b->click();
          return;
        }
      }
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
      else box->reject();
    }
  }

  QString path_, filter_;
  bool replace_;
  QTimer timer_;
  QPointer<QWidget> handled_;
};
