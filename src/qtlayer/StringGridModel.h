#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "qtlayer/TStringGrid.h"
#include "tabulation/Tabulation.h"

// The table's data area; the header row is the horizontal header. A data
// cell shows the text its owner set into it, else the text its column's
// description makes from the assigned result when asked, never stored.
// Model row r is the grid's row r + 1.
class StringGridModel : public QAbstractTableModel {
 public:
  explicit StringGridModel(QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The characters the column's description makes for model row `row` into
  // out (at least TStringGrid::kCellChars long); their number, 0 beyond the
  // result or without a description. Allocates nothing.
  int chars(int col, int row, char* out) const;
  // The text set into the cell, or null.
  const QString* setText(int col, int row) const;
  // What the cell shows: its set text, else its made one.
  QString text(int col, int row) const;
  // Stores a text for a cell at any row, shown while the row is within the
  // count. Throws std::out_of_range for a column outside the count or a
  // negative row; may throw std::bad_alloc.
  void setText(int col, int row, const QString& text);

  QString headerText(int col) const;
  void setHeaderText(int col, const QString& text);  // throws std::out_of_range

  void setColumns(int n);
  void setRows(int n);
  void setColumnTexts(std::vector<TStringGrid::ColumnText> columns);
  // Takes the result and drops every set data text. Allocates nothing
  // itself.
  void setPoints(std::shared_ptr<const tabulation::Points> points);

  const std::shared_ptr<const tabulation::Points>& points() const { return points_; }
  const std::vector<TStringGrid::ColumnText>& columnTexts() const { return columnTexts_; }
  // Every set data text by key(col, row).
  const std::unordered_map<std::uint64_t, QString>& setTexts() const { return texts_; }

 private:
  static std::uint64_t key(int col, int row) {
    return (std::uint64_t{static_cast<std::uint32_t>(row)} << 32) | static_cast<std::uint32_t>(col);
  }

  std::vector<QString> header_;
  std::vector<TStringGrid::ColumnText> columnTexts_;
  std::unordered_map<std::uint64_t, QString> texts_;
  // Made once, so handing over a result allocates nothing here.
  const QList<int> displayRole_{Qt::DisplayRole};
  int rows_ = 0;
  std::shared_ptr<const tabulation::Points> points_;
};
