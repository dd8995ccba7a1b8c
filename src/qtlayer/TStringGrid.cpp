#include "qtlayer/TStringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <new>

#include "GridCellDelegate.h"
#include "StringGridModel.h"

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
  if (row == 0) model_->setHeaderText(col, text);
  else model_->setText(col, row - 1, text);
}

void TStringGrid::setColumnTexts(std::vector<ColumnText> columns) { model_->setColumnTexts(std::move(columns)); }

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
  char buffer[kCellChars];
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (col > left) out += QLatin1Char('\t');
      if (!oneRange && !selection.contains(model_->index(row, col))) continue;
      if (const QString* set = model_->setText(col, row)) out += *set;
      else out += QLatin1String(buffer, model_->chars(col, row, buffer));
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
