#include "qtlayer/TStringGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <new>
#include <optional>

#include "GridCellDelegate.h"
#include "SelectionCopy.h"
#include "StringGridModel.h"
#include "numtext/FormatSettings.h"
#include "qtlayer/TApplication.h"

// A copy being made on its worker thread, and its progress box.
struct TStringGrid::CopyJob {
  SelectionSnapshot snapshot;
  std::atomic<bool> cancel{false};
  std::atomic<long long> rowsDone{0};
  std::optional<QByteArray> result;
  bool outOfMemory = false;
  std::unique_ptr<QThread> thread;
  QPointer<QProgressDialog> progress;
  QProgressBar* bar = nullptr;  // owned by the dialog
  QTimer poll;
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
  // Tab goes on to the next control, as in the rest of the window; the
  // arrow keys move between cells.
  setTabKeyNavigation(false);

  menu_ = new QMenu(this);
  copyAction_ = new QAction(QStringLiteral("Копировать"), this);
  copyAction_->setShortcut(QKeySequence::Copy);
  copyAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copyAction_, &QAction::triggered, this, &TStringGrid::copySelection);
  selectAllAction_ = new QAction(QStringLiteral("Выделить всё"), this);
  selectAllAction_->setShortcut(QKeySequence::SelectAll);
  selectAllAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(selectAllAction_, &QAction::triggered, this, &TStringGrid::selectAll);
  // Ctrl+S belongs to the whole window, which owns saving; the item only
  // shows it. Added to the menu alone, the action's own shortcut can never
  // match, so it does not compete with the window's.
  saveAction_ = new QAction(QStringLiteral("Сохранить таблицу…"), this);
  saveAction_->setShortcut(QKeySequence::Save);
  connect(saveAction_, &QAction::triggered, this, &TStringGrid::saveRequested);
  addAction(copyAction_);
  addAction(selectAllAction_);
  menu_->addAction(copyAction_);
  menu_->addAction(selectAllAction_);
  menu_->addSeparator();
  menu_->addAction(saveAction_);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TStringGrid::updateActions);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TStringGrid::updateActions);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &TStringGrid::updateActions);
  connect(model_, &QAbstractItemModel::modelReset, this, &TStringGrid::updateActions);
  setRowCount(5);
  updateActions();
}

TStringGrid::~TStringGrid() { abandonCopy(); }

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

SelectionSnapshot TStringGrid::snapshot() const {
  SelectionSnapshot snap;
  const QItemSelection selection = selectionModel()->selection();
  if (selection.isEmpty()) return snap;
  SelectionSnapshot::Range& b = snap.bounds;
  b = {selection.front().top(), selection.front().left(), selection.front().bottom(), selection.front().right()};
  for (const QItemSelectionRange& r : selection) {
    b.top = std::min(b.top, r.top());
    b.bottom = std::max(b.bottom, r.bottom());
    b.left = std::min(b.left, r.left());
    b.right = std::max(b.right, r.right());
  }
  if (selection.size() > 1)
    for (const QItemSelectionRange& r : selection) snap.ranges.push_back({r.top(), r.left(), r.bottom(), r.right()});
  snap.points = model_->points();
  snap.columns = model_->columnTexts();
  snap.separator = numtext::FormatSettings.DecimalSeparator;
  for (const auto& [key, text] : model_->setTexts()) {
    const int row = static_cast<int>(key >> 32), col = static_cast<int>(key & 0xffffffffu);
    if (row >= b.top && row <= b.bottom && col >= b.left && col <= b.right) snap.setTexts.emplace(key, text.toUtf8());
  }
  return snap;
}

QByteArray TStringGrid::selectionBytes() const {
  const SelectionSnapshot snap = snapshot();
  if (snap.rowCount() == 0) return {};
  return *buildSelectionBytes(snap, nullptr, nullptr);
}

QString TStringGrid::selectionText() const { return QString::fromUtf8(selectionBytes()); }

namespace {
void reportCopyOutOfMemory() {
  try {
    Application->MessageBox(QStringLiteral("Недостаточно памяти для копирования"), QStringLiteral("ошибка"), MB_OK);
  } catch (...) {
    QApplication::beep();
  }
}

// One QMimeData holding the bytes once (both formats share the array):
// "text/plain" is what X11 serves as UTF8_STRING, STRING and TEXT to other
// programs, the charset form what Qt reads back first.
void handOverToClipboard(const QByteArray& bytes) {
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
  mime->setData(QStringLiteral("text/plain"), bytes);
  QGuiApplication::clipboard()->setMimeData(mime.release());
}
}  // namespace

void TStringGrid::copySelection() {
  if (job_) return;
  try {
    SelectionSnapshot snap = snapshot();
    if (snap.rowCount() == 0) return;
    if (snap.rowCount() < kBackgroundCopyRows || !startCopyJob(snap))
      handOverToClipboard(*buildSelectionBytes(snap, nullptr, nullptr));
  } catch (const std::bad_alloc&) {
    abandonCopy();
    reportCopyOutOfMemory();
  }
}

void TStringGrid::abandonCopy() {
  if (!job_) return;
  job_->cancel.store(true, std::memory_order_relaxed);
  job_->thread->wait();
  if (job_->progress) delete job_->progress.data();
  job_.reset();
  updateActions();
}

bool TStringGrid::startCopyJob(SelectionSnapshot& snap) {
  auto job = std::make_unique<CopyJob>();
  job->snapshot = std::move(snap);
  CopyJob* j = job.get();
  job->thread.reset(QThread::create([j] {
    try {
      j->result = buildSelectionBytes(j->snapshot, &j->cancel, &j->rowsDone);
    } catch (const std::bad_alloc&) {
      j->result.reset();
      j->outOfMemory = true;
    }
  }));
  // The builder needs a few hundred bytes of stack; a small one keeps the
  // thread startable when address space is short.
  job->thread->setStackSize(256u << 10);
  connect(job->thread.get(), &QThread::finished, this, &TStringGrid::finishCopy, Qt::QueuedConnection);
  job->thread->start();
  if (!job->thread->isRunning() && !job->thread->isFinished()) {
    // No thread could be made: the caller copies here instead.
    snap = std::move(job->snapshot);
    return false;
  }
  job_ = std::move(job);
  updateActions();

  // The box shows once the copy has taken half a second (QProgressDialog's
  // minimum duration, counted from setValue at its minimum). Its bar is
  // set directly: the dialog's own setValue runs the event loop while it is
  // modal, where finishCopy could delete the dialog inside that very call.
  auto* progress = new QProgressDialog(QStringLiteral("Копирование таблицы…"), QStringLiteral("Отмена"), 0, 1000, window());
  progress->setWindowTitle(QStringLiteral("Копирование"));
  progress->setWindowModality(Qt::WindowModal);
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  j->bar = new QProgressBar(progress);
  j->bar->setRange(0, 1000);
  progress->setBar(j->bar);
  progress->setMinimumDuration(500);
  progress->setValue(0);
  j->progress = progress;
  connect(progress, &QProgressDialog::canceled, this, &TStringGrid::cancelCopy);
  const long long rows = j->snapshot.rowCount();
  connect(&j->poll, &QTimer::timeout, this, [j, rows] {
    if (j->progress) j->bar->setValue(static_cast<int>(j->rowsDone.load(std::memory_order_relaxed) * 1000 / rows));
  });
  j->poll.start(50);
  return true;
}

void TStringGrid::cancelCopy() {
  if (job_) job_->cancel.store(true, std::memory_order_relaxed);
}

void TStringGrid::finishCopy() {
  if (!job_) return;
  std::unique_ptr<CopyJob> job = std::move(job_);
  job->thread->wait();
  job->poll.stop();
  if (job->progress) {
    job->progress->hide();
    job->progress->deleteLater();
  }
  const bool cancelled = job->cancel.load(std::memory_order_relaxed);
  const bool outOfMemory = job->outOfMemory;
  std::optional<QByteArray> bytes = std::move(job->result);
  job.reset();
  updateActions();
  if (cancelled || (!bytes && !outOfMemory)) return;
  try {
    if (bytes) handOverToClipboard(*bytes);
  } catch (const std::bad_alloc&) {
    bytes.reset();
    reportCopyOutOfMemory();
    return;
  }
  bytes.reset();
  if (outOfMemory) reportCopyOutOfMemory();
}

void TStringGrid::updateActions() {
  // Copy is greyed out with nothing selected: Ctrl+C then leaves the
  // clipboard alone instead of emptying it.
  copyAction_->setEnabled(!job_ && selectionModel() && selectionModel()->hasSelection());
  selectAllAction_->setEnabled(model_->rowCount() > 0);
}

void TStringGrid::popupMenuAtCurrentCell() {
  const QRect area = viewport()->rect();
  const QRect cell = visualRect(currentIndex());
  QPoint at = area.topLeft();
  if (cell.isValid() && cell.intersects(area)) {
    at = cell.center();
    at.setX(std::clamp(at.x(), area.left(), area.right()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom()));
  }
  menu_->popup(viewport()->mapToGlobal(at));
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) popupMenuAtCurrentCell();
  else menu_->popup(event->globalPos());
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // Qt sends no context-menu event for these on every platform (offscreen
  // none, X11 none for Shift+F10).
  if ((event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier) ||
      (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    event->accept();
    popupMenuAtCurrentCell();
    return;
  }
  // Ctrl+C reaches here only while "Копировать" is greyed out; the view
  // would otherwise copy the current cell over the clipboard.
  if (event == QKeySequence::Copy) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}
