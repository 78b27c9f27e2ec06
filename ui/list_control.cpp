/*
 * Shows a list whose rows exist only as a range of ever-growing numbers, fetching a cell's text
 * through a callback when the view asks for it. The view hands new columns and ranges to the
 * model, which turns row numbers into view rows by subtracting its first number. Columns come
 * first, since setting them empties the range. Changes made by the program run under a quiet flag,
 * so rowChosen is left for the operator's own picks.
 */
#include "ui/list_control.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "common/scoped_flag.h"

void ListModel::setColumns(const std::vector<ListColumn>& columns, ListCellText text) {
  beginResetModel();
  columns_ = columns;
  text_ = text;
  first_ = 0;
  count_ = 0;
  endResetModel();
}

void ListModel::setRows(std::uint64_t first, std::uint64_t count) {
  // Qt counts rows in int, so a longer range is cut at its far end.
  count = std::min<std::uint64_t>(count, INT_MAX);
  const std::uint64_t oldEnd = first_ + count_;
  const std::uint64_t end = first + count;
  // Rows that drop out at the front and rows that come at the end move the
  // rows between, which the view follows; anything else starts afresh.
  if (first < first_ || first > oldEnd || end < oldEnd) {
    beginResetModel();
    first_ = first;
    count_ = count;
    endResetModel();
    return;
  }
  if (first > first_) {
    // With rows 100 to 149 held, a call with first 110 and count 60 removes view rows 0 to 9,
    // leaving 40, then inserts view rows 40 to 59. The members change between the begin and end
    // calls, as Qt requires.
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(first - first_ - 1));
    count_ -= first - first_;
    first_ = first;
    endRemoveRows();
  }
  if (end > oldEnd) {
    beginInsertRows(QModelIndex(), static_cast<int>(count_), static_cast<int>(count - 1));
    count_ = count;
    endInsertRows();
  }
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(count_);
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::TextAlignmentRole) {
    const bool right = columns_[static_cast<std::size_t>(index.column())].alignRight;
    return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role != Qt::DisplayRole || text_ == nullptr) return {};
  // No text is kept: view row 3 with first_ at 110 asks for row 113 each time.
  return QString::fromStdString(
      text_(first_ + static_cast<std::uint64_t>(index.row()), index.column()));
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(columns_.size())) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) {
    return QString::fromStdString(columns_[static_cast<std::size_t>(section)].caption);
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

ListControl::ListControl(QWidget* parent) : QTableView(parent), model_(this) {
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  // The selection, not the current row: a mouse press moves the current row
  // first and selects it only afterwards, and a click on the row that is
  // already current moves nothing.
  QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!quiet_) emit rowChosen();
  });
}

void ListControl::setColumns(const std::vector<ListColumn>& columns, ListCellText text) {
  const ScopedFlag quiet(quiet_);
  // The model goes first, because resizeSection needs the header sections to exist.
  model_.setColumns(columns, text);
  const QFontMetrics cells = fontMetrics();
  const QFontMetrics captions = horizontalHeader()->fontMetrics();
  constexpr int kPadding = 14;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The wider of sample text and caption decides: 80 and 95 pixels give 95 + 14 = 109.
    const int width =
        std::max(cells.horizontalAdvance(QString::fromStdString(columns[i].widest)),
                 captions.horizontalAdvance(QString::fromStdString(columns[i].caption))) +
        kPadding;
    horizontalHeader()->resizeSection(static_cast<int>(i), width);
  }
}

void ListControl::setRows(std::uint64_t first, std::uint64_t count) {
  const ScopedFlag quiet(quiet_);
  const QScrollBar* bar = verticalScrollBar();
  // Read before the model changes, since new rows raise the maximum. An empty list counts as at
  // its end, so its first rows arrive scrolled to the last one.
  const bool atEnd = model_.count() == 0 || bar->value() >= bar->maximum();
  // The row at the top, by its number: it stays at the top while rows drop
  // out in front of it, so what the operator reads does not run away.
  const int topRow = rowAt(0);
  const std::uint64_t top = topRow >= 0 ? model_.first() + static_cast<std::uint64_t>(topRow) : 0;
  const std::int64_t selected = selectedRow();
  model_.setRows(first, count);
  // A selected row that dropped out leaves none selected, not its neighbour.
  if (selected < static_cast<std::int64_t>(first)) {
    // Qt moves the current index to a neighbour when its row is removed, so that is cleared too.
    // With nothing selected, -1 is below any first and lands here as well.
    clearSelection();
    selectionModel()->clearCurrentIndex();
  }
  if (atEnd) {
    scrollToBottom();
  } else if (topRow >= 0 && top >= first && top < first + model_.count()) {
    // If the top row itself dropped out, no scrolling is done here.
    scrollTo(model_.index(static_cast<int>(top - first), 0), QAbstractItemView::PositionAtTop);
  }
}

std::int64_t ListControl::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  return static_cast<std::int64_t>(model_.first()) + rows.front().row();
}

void ListControl::chooseRow(std::int64_t row) {
  const ScopedFlag quiet(quiet_);
  const auto first = static_cast<std::int64_t>(model_.first());
  const auto count = static_cast<std::int64_t>(model_.count());
  // -1 always falls below first, which makes it the way to clear the selection.
  if (row < first || row >= first + count) {
    clearSelection();
    setCurrentIndex(QModelIndex());
    return;
  }
  const QModelIndex index = model_.index(static_cast<int>(row - first), 0);
  setCurrentIndex(index);
  // Selects the full row, as selectedRows() reports only rows selected in every column.
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}
