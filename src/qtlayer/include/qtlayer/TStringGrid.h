#pragma once

#include <QString>
#include <QTableView>
#include <cstddef>
#include <memory>
#include <vector>

#include "tabulation/Tabulation.h"

class QAction;
class QMenu;
class StringGridModel;
struct SelectionSnapshot;

// The table: a header row of stored texts over rows read from a run's result.
// Row 0 is the fixed header (Cells[c][0]); data row r (r >= 1) shows point
// r - 1 of the assigned result as its owner describes each column, the text
// made when the cell is painted, so a row costs no memory beyond the result
// itself and the view's 8 bytes of row geometry. Any data cell may be set
// as well; its text then shows instead, until the next result is assigned.
//
// Its context menu (right click, the Menu key, Shift+F10) holds
// "Копировать" (Ctrl+C), "Выделить всё" (Ctrl+A) and "Сохранить таблицу…"
// (which shows the window's Ctrl+S and raises saveRequested); the first two
// shortcuts act only while the table has the focus, so the edit boxes keep
// theirs. Tab and Shift+Tab leave the table.
class TStringGrid : public QTableView {
  Q_OBJECT
  Q_PROPERTY(int ColCount READ ColCount WRITE setColCount)
  Q_PROPERTY(int RowCount READ RowCount WRITE setRowCount)
  Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE setDefaultColWidth)
  Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE setDefaultRowHeight)
  Q_PROPERTY(TGridOptions Options READ Options WRITE setOptions)
 public:
  enum TGridOption {
    goFixedVertLine = 0x1,  // lines between the header's cells
    goFixedHorzLine = 0x2,  // a line below the header
    goVertLine = 0x4,       // lines between data columns
    goHorzLine = 0x8,       // lines between data rows
    goRangeSelect = 0x10,   // a rectangular range can be selected
  };
  Q_DECLARE_FLAGS(TGridOptions, TGridOption)
  Q_FLAG(TGridOptions)

  explicit TStringGrid(QWidget* parent = nullptr);
  ~TStringGrid() override;

  // sg->Cells[col][row]: reading gives the text shown (or stored, for a row
  // beyond the count); writing stores it. Reading a data cell that was not
  // set makes its text anew.
  class CellRef {
   public:
    CellRef& operator=(const QString& text);
    operator QString() const;

   private:
    friend class TStringGrid;
    CellRef(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
    TStringGrid* grid_;
    int col_, row_;
  };
  class Column {
   public:
    CellRef operator[](int row) const { return CellRef(grid_, col_, row); }

   private:
    friend class TStringGrid;
    Column(TStringGrid* grid, int col) : grid_(grid), col_(col) {}
    TStringGrid* grid_;
    int col_;
  };
  class CellsAccess {
   public:
    Column operator[](int col) const { return Column(grid_, col); }

   private:
    friend class TStringGrid;
    explicit CellsAccess(TStringGrid* grid) : grid_(grid) {}
    TStringGrid* grid_;
  };
  const CellsAccess Cells{this};

  QString cellText(int col, int row) const;
  // Row 0 is the header; a data row may lie beyond the row count (stored,
  // shown once the count reaches it). Throws std::out_of_range for a column
  // outside ColCount or a negative row; may throw std::bad_alloc.
  void setCellText(int col, int row, const QString& text);

  // What a data column shows of point k of the assigned result (data row
  // k + 1): its text written to out, which has room for kCellChars, without
  // allocating; returns the length, 0 for an empty cell. separator is the
  // user's decimal separator at the time the cell is asked for.
  static constexpr int kCellChars = 32;
  using ColumnText = int (*)(const tabulation::Points& points, std::size_t k, char separator, char* out) noexcept;
  // One description per column from the left; a null entry, or a column
  // past the last, shows only texts set into it.
  void setColumnTexts(std::vector<ColumnText> columns);

  int ColCount() const;
  void setColCount(int n);
  // Rows including the header. A count below 1 becomes 1. Rows beyond the
  // assigned result show only texts set into them.
  int RowCount() const;
  void setRowCount(int n);

  // Hands over a whole run's result (shared, not copied) and drops every
  // text set into a data row; null empties every data row. The header and
  // the row count are left as they are. Allocates nothing itself; the
  // view's repaint request is Qt's.
  void Assign(std::shared_ptr<const tabulation::Points> points);

  int DefaultColWidth() const;
  void setDefaultColWidth(int pixels);
  int DefaultRowHeight() const;
  void setDefaultRowHeight(int pixels);
  TGridOptions Options() const { return options_; }
  void setOptions(TGridOptions options);

  // The selected range as the clipboard gets it on Ctrl+C: one line per row,
  // the shown texts separated by tabs, lines ended by "\n", in UTF-8. One
  // array of the bytes' size (a few percent more while it is made); throws
  // std::bad_alloc when that does not fit. Empty without a selection.
  QByteArray selectionBytes() const;
  // The same, decoded.
  QString selectionText() const;

  QMenu* contextMenu() const { return menu_; }
  QAction* copyAction() const { return copyAction_; }
  QAction* selectAllAction() const { return selectAllAction_; }
  QAction* saveAction() const { return saveAction_; }

  // From this many selected rows on, a copy is made on a worker thread from
  // the shared result, with a progress box that can cancel it.
  static constexpr long long kBackgroundCopyRows = 100000;
  bool copyInProgress() const { return job_ != nullptr; }

 public slots:
  // Puts the selection on the clipboard as UTF-8 plain text, handed over
  // once. Without a selection, or while a copy is being made, does nothing.
  // When memory runs out on the way, a box says so and the clipboard keeps
  // what it held; so does a cancelled copy.
  void copySelection();

 signals:
  // "Сохранить таблицу…" was chosen; the owner saves.
  void saveRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct CopyJob;
  SelectionSnapshot snapshot() const;
  // False when no thread could be made; snap is then left to the caller.
  bool startCopyJob(SelectionSnapshot& snap);
  void updateActions();
  void popupMenuAtCurrentCell();
  void finishCopy();
  void cancelCopy();
  // Stops a copy being made, waits for its thread and drops it.
  void abandonCopy();

  StringGridModel* model_;
  TGridOptions options_;
  QMenu* menu_;
  QAction* copyAction_;
  QAction* selectAllAction_;
  QAction* saveAction_;
  std::unique_ptr<CopyJob> job_;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::TGridOptions)
