#include "qtlayer/TStringGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStringList>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "numtext/FormatFloat.h"
#include "numtext/FormatSettings.h"
#include "numtext/IntToStr.h"

// Rows and columns of the data area only; the header row is the horizontal
// header. Texts are made on request and never stored.
class StringGridModel : public QAbstractTableModel {
 public:
  explicit StringGridModel(QObject* parent) : QAbstractTableModel(parent), header_(3) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return text(index.column(), index.row());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= columnCount()) return {};
    return header_[static_cast<std::size_t>(section)];
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
  }

  // Characters of data row `row` (0-based) in column `col` into out (at
  // least kCellChars long); their number, 0 beyond the result. Allocates
  // nothing.
  static constexpr int kCellChars = numtext::kMaxFixed2Length;
  int chars(int col, int row, char* out) const {
    if (!points_ || row < 0 || static_cast<std::size_t>(row) >= points_->size()) return 0;
    const auto k = static_cast<std::size_t>(row);
    const char separator = numtext::FormatSettings.DecimalSeparator;
    switch (col) {
      case 0: {
        const std::string ordinal = numtext::IntToStr(static_cast<std::int64_t>(k) + 1);  // short: no allocation
        std::memcpy(out, ordinal.data(), ordinal.size());
        return static_cast<int>(ordinal.size());
      }
      case 1:
        return numtext::formatFixed2(points_->x()[k], separator, out);
      case 2:
        return points_->hasY() ? numtext::formatFixed2(points_->y()[k], separator, out) : 0;
      default:
        return 0;
    }
  }

  QString text(int col, int row) const {
    char buffer[kCellChars];
    return QString::fromLatin1(buffer, chars(col, row, buffer));
  }

  QString headerText(int col) const {
    return col >= 0 && col < columnCount() ? header_[static_cast<std::size_t>(col)] : QString();
  }
  void setHeaderText(int col, const QString& text) {
    if (col < 0 || col >= columnCount()) throw std::out_of_range("TStringGrid: no such column");
    if (header_[static_cast<std::size_t>(col)] == text) return;
    header_[static_cast<std::size_t>(col)] = text;
    emit headerDataChanged(Qt::Horizontal, col, col);
  }

  void setColumns(int n) {
    n = std::max(n, 1);
    const int old = columnCount();
    if (n == old) return;
    if (n > old) {
      beginInsertColumns({}, old, n - 1);
      header_.resize(static_cast<std::size_t>(n));
      endInsertColumns();
    } else {
      beginRemoveColumns({}, n, old - 1);
      header_.resize(static_cast<std::size_t>(n));
      endRemoveColumns();
    }
  }

  // Inserting or removing rows at the end, rather than a reset, keeps the
  // scroll position and the selection where they still fit.
  void setRows(int n) {
    n = std::max(n, 0);
    if (n > rows_) {
      beginInsertRows({}, rows_, n - 1);
      rows_ = n;
      endInsertRows();
    } else if (n < rows_) {
      beginRemoveRows({}, n, rows_ - 1);
      rows_ = n;
      endRemoveRows();
    }
  }

  void setPoints(std::shared_ptr<const tabulation::Points> points) {
    points_ = std::move(points);
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), displayRole_);
  }

 private:
  std::vector<QString> header_;
  // Made once, so handing over a result allocates nothing here.
  const QList<int> displayRole_{Qt::DisplayRole};
  int rows_ = 0;
  std::shared_ptr<const tabulation::Points> points_;
};

// Paints a cell as plain text with the grid's look (2 px in, centred
// vertically, clipped), the selection and the focus frame. Repainting the
// defaults' visible cells offscreen: 482 us with QStyledItemDelegate, 193 us
// with QPainter::drawText into a rectangle, 164 us drawn at a baseline with a
// clip only for texts wider than the cell (median of 7).
class GridCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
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
      for (QChar c : QStringLiteral("0123456789-+,.EINAF")) charBound_ = std::max(charBound_, metrics_.horizontalAdvance(c));
    }
    const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
    const QPoint baseline(textRect.left(), textRect.top() + (textRect.height() - metrics_.height()) / 2 + metrics_.ascent());
    if (text.size() * charBound_ <= textRect.width() || metrics_.horizontalAdvance(text) <= textRect.width()) {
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

 private:
  // The metrics of the last font painted with, and the widest character a
  // number's text can hold in it: texts shorter than the cell by that bound
  // skip measuring.
  mutable QFont font_;
  mutable QFontMetrics metrics_{QFont()};
  mutable int charBound_ = 0;
};

TStringGrid::CellRef& TStringGrid::CellRef::operator=(const QString& text) {
  grid_->setCellText(col_, row_, text);
  return *this;
}

TStringGrid::CellRef::operator QString() const { return grid_->cellText(col_, row_); }

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
  setModel(model_);
  setItemDelegate(new GridCellDelegate(this));
  verticalHeader()->hide();
  // Fixed sizes everywhere: no row is ever measured, so 10^7 rows cost one
  // geometry entry each and scrolling never asks the model for sizes.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setCornerButtonEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  setDefaultColWidth(64);
  setDefaultRowHeight(24);
  setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
  setRowCount(5);
}

TStringGrid::~TStringGrid() = default;

QString TStringGrid::cellText(int col, int row) const {
  return row == 0 ? model_->headerText(col) : model_->text(col, row - 1);
}

void TStringGrid::setCellText(int col, int row, const QString& text) {
  if (row != 0) throw std::out_of_range("TStringGrid: only header cells hold stored texts");
  model_->setHeaderText(col, text);
}

int TStringGrid::ColCount() const { return model_->columnCount(); }
void TStringGrid::setColCount(int n) { model_->setColumns(n); }
int TStringGrid::RowCount() const { return model_->rowCount() + 1; }
void TStringGrid::setRowCount(int n) { model_->setRows(std::max(n, 1) - 1); }

void TStringGrid::Assign(std::shared_ptr<const tabulation::Points> points) { model_->setPoints(std::move(points)); }

int TStringGrid::DefaultColWidth() const { return horizontalHeader()->defaultSectionSize(); }
void TStringGrid::setDefaultColWidth(int pixels) { horizontalHeader()->setDefaultSectionSize(pixels); }
int TStringGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void TStringGrid::setDefaultRowHeight(int pixels) {
  verticalHeader()->setDefaultSectionSize(pixels);
  horizontalHeader()->setFixedHeight(pixels);
}

void TStringGrid::setOptions(TGridOptions options) {
  options_ = options;
  // The header's own section frames are the lines along the fixed row.
  setShowGrid(options.testAnyFlags(goVertLine | goHorzLine));
  setSelectionMode(options.testFlag(goRangeSelect) ? QAbstractItemView::ContiguousSelection
                                                   : QAbstractItemView::SingleSelection);
}

QString TStringGrid::selectionText() const {
  const QItemSelection selection = selectionModel()->selection();
  if (selection.isEmpty()) return {};
  int top = selection.front().top(), bottom = selection.front().bottom();
  int left = selection.front().left(), right = selection.front().right();
  for (const QItemSelectionRange& r : selection) {
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
    left = std::min(left, r.left());
    right = std::max(right, r.right());
  }
  const bool oneRange = selection.size() == 1;
  QString out;
  out.reserve(static_cast<qsizetype>(bottom - top + 1) * (right - left + 1) * 8);
  char buffer[StringGridModel::kCellChars];
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (col > left) out += QLatin1Char('\t');
      if (oneRange || selection.contains(model_->index(row, col)))
        out += QLatin1String(buffer, model_->chars(col, row, buffer));
    }
    out += QLatin1Char('\n');
  }
  return out;
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    event->accept();
    try {
      QApplication::clipboard()->setText(selectionText());
    } catch (const std::bad_alloc&) {
      // A range too large for memory is not copied; the table stays usable.
      QApplication::beep();
    }
    return;
  }
  QTableView::keyPressEvent(event);
}
