#pragma once

// Finds the error box while it is up (it runs its own event loop, so the
// test cannot look at it from the code that raised it), lets the test look
// at the window behind it, and dismisses it with its OK button.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>

struct SeenBox {
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  int buttonCount = 0;
  bool okButtonHasIcon = false;
  bool applicationModal = false;
};

class ModalBoxWatcher : public QObject {
 public:
  // whileUp runs once per box, with the box still up, before it is dismissed.
  explicit ModalBoxWatcher(std::function<void()> whileUp = {}) : whileUp_(std::move(whileUp)) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(5);
  }

  const QList<SeenBox>& seen() const { return seen_; }

 private:
  void poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box whileUp_ let events through to is the one being handled; a box
    // after it may reuse its address, which the guarded pointer does not
    // confuse with the old one once that is gone.
    if (!box || box == handled_) return;
    handled_ = box;
    SeenBox s;
    s.text = box->text();
    s.caption = box->windowTitle();
    s.icon = box->icon();
    s.buttons = box->standardButtons();
    s.buttonCount = static_cast<int>(box->buttons().size());
    s.okButtonHasIcon = box->button(QMessageBox::Ok) && !box->button(QMessageBox::Ok)->icon().isNull();
    s.applicationModal = box->windowModality() == Qt::ApplicationModal;
    seen_.append(s);
    if (whileUp_) whileUp_();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    else box->reject();
  }

  std::function<void()> whileUp_;
  QTimer timer_;
  QList<SeenBox> seen_;
  QPointer<QMessageBox> handled_;
};
