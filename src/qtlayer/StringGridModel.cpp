#include "StringGridModel.h"

#include <algorithm>
#include <stdexcept>

#include "numtext/FormatSettings.h"

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent), header_(3) {}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return text(index.column(), index.row());
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columnCount()) return {};
  return header_[static_cast<std::size_t>(section)];
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

int StringGridModel::chars(int col, int row, char* out) const {
  if (!points_ || row < 0 || static_cast<std::size_t>(row) >= points_->size()) return 0;
  if (col < 0 || static_cast<std::size_t>(col) >= columnTexts_.size() || !columnTexts_[static_cast<std::size_t>(col)])
    return 0;
  return columnTexts_[static_cast<std::size_t>(col)](*points_, static_cast<std::size_t>(row),
                                                     numtext::FormatSettings.DecimalSeparator, out);
}

const QString* StringGridModel::setText(int col, int row) const {
  if (texts_.empty()) return nullptr;
  const auto it = texts_.find(key(col, row));
  return it == texts_.end() ? nullptr : &it->second;
}

QString StringGridModel::text(int col, int row) const {
  if (const QString* set = setText(col, row)) return *set;
  char buffer[TStringGrid::kCellChars];
  return QString::fromLatin1(buffer, chars(col, row, buffer));
}

void StringGridModel::setText(int col, int row, const QString& text) {
  if (col < 0 || col >= columnCount() || row < 0) throw std::out_of_range("TStringGrid: no such cell");
  texts_.insert_or_assign(key(col, row), text);
  if (row < rows_) emit dataChanged(index(row, col), index(row, col), displayRole_);
}

QString StringGridModel::headerText(int col) const {
  return col >= 0 && col < columnCount() ? header_[static_cast<std::size_t>(col)] : QString();
}

void StringGridModel::setHeaderText(int col, const QString& text) {
  if (col < 0 || col >= columnCount()) throw std::out_of_range("TStringGrid: no such column");
  if (header_[static_cast<std::size_t>(col)] == text) return;
  header_[static_cast<std::size_t>(col)] = text;
  emit headerDataChanged(Qt::Horizontal, col, col);
}

void StringGridModel::setColumns(int n) {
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
void StringGridModel::setRows(int n) {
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

void StringGridModel::setColumnTexts(std::vector<TStringGrid::ColumnText> columns) {
  columnTexts_ = std::move(columns);
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), displayRole_);
}

void StringGridModel::setPoints(std::shared_ptr<const tabulation::Points> points) {
  points_ = std::move(points);
  texts_.clear();
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), displayRole_);
}
