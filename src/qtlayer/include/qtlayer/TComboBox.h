#pragma once

#include <QComboBox>

#include "qtlayer/TObject.h"

class FixedHeightDelegate;

// A drop-down list with an editable text. Typing edits only the text: it
// neither runs anything nor adds or selects an entry, Enter and leaving the
// box included.
class TComboBox : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)
 public:
  explicit TComboBox(QWidget* parent = nullptr);

  // The entry whose text equals the box's text exactly, -1 when there is none.
  int ItemIndex() const;
  // Shows entry i (-1: an empty text) without raising OnClick.
  void setItemIndex(int i);

  int ItemHeight() const;
  void setItemHeight(int pixels);

 signals:
  // The user chose an entry from the drop-down list, with the arrow keys or
  // with the wheel.
  void OnClick(TObject* Sender);

 private:
  FixedHeightDelegate* delegate_;
};
