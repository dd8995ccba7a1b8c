#include "GridCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <string>
#include <string_view>

namespace {
// The characters a number's text is made of; the width bound holds for
// texts of these only (a cell's text set by the owner may hold any).
constexpr char kNumberChars[] = "0123456789-+,.EINAF";

bool onlyNumberChars(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80 || !std::char_traits<char>::find(kNumberChars, sizeof kNumberChars - 1, static_cast<char>(c.unicode())))
      return false;
  return true;
}
}  // namespace

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  const QString text = index.data(Qt::DisplayRole).toString();
  if (option.font != font_) {
    font_ = option.font;
    metrics_ = QFontMetrics(font_);
    charBound_ = 0;
    for (char c : std::string_view(kNumberChars)) charBound_ = std::max(charBound_, metrics_.horizontalAdvance(QLatin1Char(c)));
  }
  const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
  const QPoint baseline(textRect.left(), textRect.top() + (textRect.height() - metrics_.height()) / 2 + metrics_.ascent());
  const bool fitsByBound = text.size() * charBound_ <= textRect.width() && onlyNumberChars(text);
  if (fitsByBound || metrics_.horizontalAdvance(text) <= textRect.width()) {
    painter->drawText(baseline, text);
  } else {
    painter->save();
    painter->setClipRect(textRect, Qt::IntersectClip);
    painter->drawText(baseline, text);
    painter->restore();
  }
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = option.rect.adjusted(1, 1, -1, -1);
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}
