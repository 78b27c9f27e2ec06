// Table controls: cell values, cell attributes, selection.

#include "ui/tables.h"

#include <QHeaderView>
#include <QTableWidget>
#include <cmath>

#include "ui/control_access.h"
#include "ui/qt_bridge.h"

namespace {

// The settings from kTypeRole to kMaxRole use the same role on a cell's item and on its column's
// header item, which is what lets CellOrColumn fall back from one to the other.
enum Role : int {
  kValueRole = Qt::UserRole,  // the number of a numeric cell
  kTypeRole,                  // CellType
  kPrecisionRole,             // digits after the point
  kModeRole,                  // CtrlMode
  kMinRole,
  kMaxRole,
  kDimmedRole,  // on a column's header item only: new cells of the column are dimmed
};

// Cells count from 1, x being the column and y the row, while Qt counts both from 0; hence the - 1
// wherever a cell is handed to the widget. Callers check here before they use Cell, which does no
// checking itself.
bool InTable(const QTableWidget* t, Point cell) {
  return cell.x >= 1 && cell.y >= 1 && cell.x <= t->columnCount() && cell.y <= t->rowCount();
}

// Column defaults live on the column's header item.
QTableWidgetItem* ColumnHeader(QTableWidget* t, int column) {
  // A column may have no header item yet. The new one carries the column number as its text, like
  // Qt's default label, and belongs to the table once set.
  QTableWidgetItem* h = t->horizontalHeaderItem(column - 1);
  if (h == nullptr) {
    h = new QTableWidgetItem(QString::number(column));
    t->setHorizontalHeaderItem(column - 1, h);
  }
  return h;
}

// The cell's own value wins, then the column's; an invalid QVariant means that neither has one.
// Storing an invalid QVariant on a cell therefore puts it back under its column.
QVariant CellOrColumn(QTableWidget* t, const QTableWidgetItem* item, int column, int role) {
  if (item != nullptr && item->data(role).isValid()) return item->data(role);
  const QTableWidgetItem* h = t->horizontalHeaderItem(column - 1);
  return h == nullptr ? QVariant() : h->data(role);
}

void ApplyMode(QTableWidgetItem* item, int mode);

// The item of a cell, made on first use with its column's mode and dimming.
QTableWidgetItem* Cell(QTableWidget* t, Point cell) {
  QTableWidgetItem* item = t->item(cell.y - 1, cell.x - 1);
  if (item == nullptr) {
    item = new QTableWidgetItem();
    // Without a header item there are no column defaults, and the cell keeps the flags Qt gives a
    // new item.
    if (const QTableWidgetItem* h = t->horizontalHeaderItem(cell.x - 1)) {
      ApplyMode(item, h->data(kModeRole).toInt());
      if (h->data(kDimmedRole).toBool()) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    t->setItem(cell.y - 1, cell.x - 1, item);
  }
  return item;
}

// With precision 2 the number 2.5 becomes "2.50"; with none set it becomes "2.5", in at most 10
// significant digits. GetTableCellValNumber compares a cell's text with this result, so code that
// writes a number into a cell must format it here.
QString FormatNumber(double value, const QVariant& precision) {
  if (precision.isValid()) return QString::number(value, 'f', precision.toInt());
  return QString::number(value, 'g', 10);
}

// Only the editable flag changes, so a dimmed cell stays dimmed.
void ApplyMode(QTableWidgetItem* item, int mode) {
  Qt::ItemFlags f = item->flags();
  if (mode == static_cast<int>(CtrlMode::Indicator)) {
    f &= ~Qt::ItemIsEditable;
  } else {
    f |= Qt::ItemIsEditable;
  }
  item->setFlags(f);
}

// True when a cell's brush is the plain colour rgb that SetCellAttr sets.
bool ShowsColour(const QBrush& brush, int rgb) {
  // An item never coloured has a brush without a pattern, so its first colour is set even if it
  // equals the one drawn by default.
  return brush.style() == Qt::SolidPattern && brush.color() == ToQColor(rgb);
}

// The result depends on attr and value alone, never on the cell. When a block of cells is set, an
// error therefore shows at the first cell, before any setting has changed.
int SetCellAttr(QTableWidget* t, Point cell, Attr attr, const AttrValue& value) {
  QTableWidgetItem* item = Cell(t, cell);
  double dv = 0.0;
  if (!AttrAsDouble(value, dv)) return UIE_BAD_VALUE;
  // Whole-number attributes take a double only when it is a whole number in range.
  int iv = 0;
  const bool ranges = attr == Attr::MinValue || attr == Attr::MaxValue;
  if (!ranges && !AttrAsInt(value, iv)) return UIE_BAD_VALUE;
  switch (attr) {
    case Attr::TextBold: {
      // A look the cell has already is not set again: the live loops mark the
      // grid on every record, and each change repaints the cell.
      const QVariant font = item->data(Qt::FontRole);
      // A cell without a font of its own gets one even when the answer is not bold; from then on
      // the comparison can skip it.
      if (font.isValid() && font.value<QFont>().bold() == (iv != 0)) return UIE_NO_ERROR;
      QFont f = item->font();
      f.setBold(iv != 0);
      item->setFont(f);
      return UIE_NO_ERROR;
    }
    case Attr::TextColor:
      if (!ShowsColour(item->foreground(), iv)) item->setForeground(ToQColor(iv));
      return UIE_NO_ERROR;
    case Attr::TextBgColor:
      if (!ShowsColour(item->background(), iv)) item->setBackground(ToQColor(iv));
      return UIE_NO_ERROR;
    case Attr::Dimmed:
      item->setFlags(iv != 0 ? item->flags() & ~Qt::ItemIsEnabled
                             : item->flags() | Qt::ItemIsEnabled);
      return UIE_NO_ERROR;
    case Attr::CtrlMode:
      item->setData(kModeRole, iv);
      ApplyMode(item, iv);
      return UIE_NO_ERROR;
    case Attr::Precision: {
      item->setData(kPrecisionRole, iv);
      // Text set through SetTableCellVal has no stored number and is not reformatted.
      const QVariant v = item->data(kValueRole);
      if (v.isValid()) item->setText(FormatNumber(v.toDouble(), iv));
      return UIE_NO_ERROR;
    }
    case Attr::CellType:
      item->setData(kTypeRole, iv);
      return UIE_NO_ERROR;
    case Attr::MinValue:
      item->setData(kMinRole, dv);
      return UIE_NO_ERROR;
    case Attr::MaxValue:
      item->setData(kMaxRole, dv);
      return UIE_NO_ERROR;
    default:
      return UIE_BAD_ATTRIBUTE;
  }
}

// Resolves VAL_TO_EDGE and clips a block to the table.
Rect Clip(const QTableWidget* t, Rect r) {
  // With 10 rows and top 3 the height becomes 10 - 3 + 1 = 8, rows 3 to 10; top 11 gives 0, an
  // empty block. Any other size passes through unchanged, so callers still check the corners with
  // InTable.
  if (r.height == VAL_TO_EDGE) r.height = t->rowCount() - r.top + 1;
  if (r.width == VAL_TO_EDGE) r.width = t->columnCount() - r.left + 1;
  return r;
}

}  // namespace

// Keeps the full number beside the rounded text: 3.14159 in a column of precision 2 shows "3.14"
// but reads back as 3.14159.
int SetTableCellValNumber(int panel, int control, Point cell, double value) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (!InTable(t, cell)) return UIE_BAD_INDEX;
  // Holds back the table widget's own signals, such as cellChanged, so that a value set by the
  // program is not reported as a change. The view still repaints, since it listens to the model,
  // which is a separate object.
  QSignalBlocker block(t);
  QTableWidgetItem* item = Cell(t, cell);
  item->setData(kValueRole, value);
  item->setText(FormatNumber(value, CellOrColumn(t, item, cell.x, kPrecisionRole)));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return UIE_NO_ERROR;
}

int SetTableCellVal(int panel, int control, Point cell, std::string_view text) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (!InTable(t, cell)) return UIE_BAD_INDEX;
  QSignalBlocker block(t);
  QTableWidgetItem* item = Cell(t, cell);
  // Drops the number of an earlier numeric value; a later change of precision would otherwise
  // write that number over the text.
  item->setData(kValueRole, QVariant());
  item->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return UIE_NO_ERROR;
}

int GetTableCellValNumber(int panel, int control, Point cell, double& value) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (!InTable(t, cell)) return UIE_BAD_INDEX;
  const QTableWidgetItem* item = t->item(cell.y - 1, cell.x - 1);
  // A cell without an item has never been written and counts as 0.0. Reading does not create the
  // item.
  if (item == nullptr) {
    value = 0.0;
    return UIE_NO_ERROR;
  }
  // The stored number, unless the operator has typed over it.
  const QVariant stored = item->data(kValueRole);
  // Must be the precision the text was written with; otherwise the comparison fails and the
  // rounded text is parsed instead of returning the stored number.
  const QVariant precision = CellOrColumn(t, item, cell.x, kPrecisionRole);
  if (stored.isValid() && item->text() == FormatNumber(stored.toDouble(), precision)) {
    value = stored.toDouble();
    return UIE_NO_ERROR;
  }
  bool ok = false;
  // If "3.14" was replaced by "3.2", the texts differ and 3.2 is parsed. Text that is no number
  // leaves value untouched.
  const double parsed = item->text().trimmed().toDouble(&ok);
  if (!ok) return UIE_BAD_VALUE;
  value = parsed;
  return UIE_NO_ERROR;
}

int GetTableCellVal(int panel, int control, Point cell, std::string& text) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (!InTable(t, cell)) return UIE_BAD_INDEX;
  const QTableWidgetItem* item = t->item(cell.y - 1, cell.x - 1);
  text = item == nullptr ? std::string() : item->text().toStdString();
  return UIE_NO_ERROR;
}

int SetTableCellAttribute(int panel, int control, Point cell, Attr attr, const AttrValue& value) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (!InTable(t, cell)) return UIE_BAD_INDEX;
  QSignalBlocker block(t);
  return SetCellAttr(t, cell, attr, value);
}

// Serves both the int and the double overload. A cell without an item is read through a blank
// local one, so that reading creates nothing and the column's settings still apply.
template <typename T>
static int GetCellAttr(int panel, int control, Point cell, Attr attr, T& value) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (!InTable(t, cell)) return UIE_BAD_INDEX;
  const QTableWidgetItem* item = t->item(cell.y - 1, cell.x - 1);
  const QTableWidgetItem empty;
  if (item == nullptr) item = &empty;
  switch (attr) {
    case Attr::TextBold:
      value = item->font().bold() ? 1 : 0;
      break;
    case Attr::TextColor:
      // A cell without a colour of its own reports the palette colour the table draws with, so the
      // caller gets a real colour either way.
      value = item->foreground().style() == Qt::NoBrush
                  ? FromQColor(t->palette().color(QPalette::Text))
                  : FromQColor(item->foreground().color());
      break;
    case Attr::TextBgColor:
      value = item->background().style() == Qt::NoBrush
                  ? FromQColor(t->palette().color(QPalette::Base))
                  : FromQColor(item->background().color());
      break;
    case Attr::Dimmed:
      value = (item->flags() & Qt::ItemIsEnabled) ? 0 : 1;
      break;
    case Attr::CtrlMode:
      // A setting that neither the cell nor its column has comes out as 0, because toInt of an
      // invalid QVariant is 0.
      value = static_cast<T>(CellOrColumn(t, item, cell.x, kModeRole).toInt());
      break;
    case Attr::Precision:
      value = static_cast<T>(CellOrColumn(t, item, cell.x, kPrecisionRole).toInt());
      break;
    case Attr::CellType:
      value = static_cast<T>(CellOrColumn(t, item, cell.x, kTypeRole).toInt());
      break;
    case Attr::MinValue:
      value = NumberAs<T>(CellOrColumn(t, item, cell.x, kMinRole).toDouble());
      break;
    case Attr::MaxValue:
      value = NumberAs<T>(CellOrColumn(t, item, cell.x, kMaxRole).toDouble());
      break;
    default:
      return UIE_BAD_ATTRIBUTE;
  }
  return UIE_NO_ERROR;
}

int GetTableCellAttribute(int panel, int control, Point cell, Attr attr, int& value) {
  return GetCellAttr(panel, control, cell, attr, value);
}
int GetTableCellAttribute(int panel, int control, Point cell, Attr attr, double& value) {
  return GetCellAttr(panel, control, cell, attr, value);
}

int SetTableCellRangeAttribute(int panel, int control, Rect cells, Attr attr,
                               const AttrValue& value) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  cells = Clip(t, cells);
  if (cells.height < 0 || cells.width < 0) return UIE_BAD_INDEX;
  // Two opposite corners inside the table prove that the whole block is. Left 2 with width 3 ends
  // at column 2 + 3 - 1 = 4. An empty block has no last cell and passes unchecked; the loops then
  // do nothing.
  if (cells.height > 0 && cells.width > 0 &&
      (!InTable(t, {cells.left, cells.top}) ||
       !InTable(t, {cells.left + cells.width - 1, cells.top + cells.height - 1}))) {
    return UIE_BAD_INDEX;
  }
  QSignalBlocker block(t);
  for (int row = cells.top; row < cells.top + cells.height; ++row) {
    for (int col = cells.left; col < cells.left + cells.width; ++col) {
      const int r = SetCellAttr(t, {col, row}, attr, value);
      if (r < 0) return r;
    }
  }
  return UIE_NO_ERROR;
}

// Stores the setting on the header item, where cells made later find it, then brings the existing
// rows into line. LabelText and Width concern the column alone and return before that walk.
int SetTableColumnAttribute(int panel, int control, int column, Attr attr, const AttrValue& value) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (column < 1 || column > t->columnCount()) return UIE_BAD_INDEX;
  QSignalBlocker block(t);
  QTableWidgetItem* h = ColumnHeader(t, column);
  const std::string* s = std::get_if<std::string>(&value);
  const bool ranges = attr == Attr::MinValue || attr == Attr::MaxValue;
  double dv = 0.0;
  int iv = 0;
  // LabelText is left out of the number check because its value is a string, tested in its own
  // case.
  if (attr != Attr::LabelText && (ranges ? !AttrAsDouble(value, dv) : !AttrAsInt(value, iv))) {
    return UIE_BAD_VALUE;
  }
  switch (attr) {
    case Attr::LabelText:
      if (s == nullptr) return UIE_BAD_VALUE;
      h->setText(QString::fromStdString(*s));
      return UIE_NO_ERROR;
    case Attr::Width:
      t->setColumnWidth(column - 1, iv);
      return UIE_NO_ERROR;
    case Attr::Precision:
      h->setData(kPrecisionRole, iv);
      break;
    case Attr::CellType:
      h->setData(kTypeRole, iv);
      break;
    case Attr::CtrlMode:
      h->setData(kModeRole, iv);
      break;
    case Attr::MinValue:
      h->setData(kMinRole, dv);
      break;
    case Attr::MaxValue:
      h->setData(kMaxRole, dv);
      break;
    case Attr::Dimmed:
      h->setData(kDimmedRole, iv != 0);
      break;
    default:
      return UIE_BAD_ATTRIBUTE;
  }
  // Existing cells follow the column.
  for (int row = 1; row <= t->rowCount(); ++row) {
    // Missing items are made here with the header's new default already in place. CellType,
    // MinValue and MaxValue need no branch: a cell without its own value reads the column's
    // through CellOrColumn, and one with its own keeps it.
    QTableWidgetItem* item = Cell(t, {column, row});
    if (attr == Attr::Precision) {
      // Removes a precision the cell had of its own, so that the column's applies from now on.
      item->setData(kPrecisionRole, QVariant());
      const QVariant v = item->data(kValueRole);
      if (v.isValid()) item->setText(FormatNumber(v.toDouble(), iv));
    } else if (attr == Attr::CtrlMode) {
      item->setData(kModeRole, QVariant());
      ApplyMode(item, iv);
    } else if (attr == Attr::Dimmed) {
      // Dimming of a cell lives in its item flags, not under a role, so it has to be written to
      // each cell.
      SetCellAttr(t, {column, row}, attr, iv);
    }
  }
  return UIE_NO_ERROR;
}

int SetTableSelection(int panel, int control, Rect cells) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  cells = Clip(t, cells);
  QSignalBlocker block(t);
  // The old selection goes first, so an empty block simply deselects. It is also gone when the new
  // block is then refused as outside the table.
  t->clearSelection();
  if (cells.height <= 0 || cells.width <= 0) return UIE_NO_ERROR;
  if (!InTable(t, {cells.left, cells.top}) ||
      !InTable(t, {cells.left + cells.width - 1, cells.top + cells.height - 1})) {
    return UIE_BAD_INDEX;
  }
  // Qt wants inclusive edges counted from 0: top 2 with height 3 means rows 2 to 4, passed as 2 -
  // 1 = 1 and 2 + 3 - 2 = 3.
  t->setRangeSelected(
      QTableWidgetSelectionRange(cells.top - 1, cells.left - 1, cells.top + cells.height - 2,
                                 cells.left + cells.width - 2),
      true);
  return UIE_NO_ERROR;
}

int GetTableSelection(int panel, int control, Rect* cells) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (cells == nullptr) return UIE_BAD_VALUE;
  const auto ranges = t->selectedRanges();
  if (ranges.isEmpty()) {
    *cells = {};
    return UIE_NO_ERROR;
  }
  // The block that covers everything selected.
  int top = ranges[0].topRow(), left = ranges[0].leftColumn();
  int bottom = ranges[0].bottomRow(), right = ranges[0].rightColumn();
  // If rows 1, 2 and 5 are selected, Qt's edges run from 0 to 4, giving top 1 and height 4 - 0 + 1
  // = 5; the unselected rows between are included.
  for (const auto& r : ranges) {
    top = std::min(top, r.topRow());
    left = std::min(left, r.leftColumn());
    bottom = std::max(bottom, r.bottomRow());
    right = std::max(right, r.rightColumn());
  }
  *cells = {top + 1, left + 1, bottom - top + 1, right - left + 1};
  return UIE_NO_ERROR;
}

// Qt reports -1 for row and column while no cell is current; adding 1 gives 0, which max lifts to
// 1, so the answer is then cell (1, 1).
int GetActiveTableCell(int panel, int control, Point* cell) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (cell != nullptr)
    *cell = {std::max(1, t->currentColumn() + 1), std::max(1, t->currentRow() + 1)};
  return UIE_NO_ERROR;
}

int SetActiveTableCell(int panel, int control, Point cell) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (!InTable(t, cell)) return UIE_BAD_INDEX;
  QSignalBlocker block(t);
  // NoUpdate moves the current cell and leaves the selection as it is.
  t->setCurrentCell(cell.y - 1, cell.x - 1, QItemSelectionModel::NoUpdate);
  return UIE_NO_ERROR;
}

int InsertTableRows(int panel, int control, int index, int count) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (count < 0) return UIE_BAD_VALUE;
  // An index below 1 or past the end appends. With 5 rows, index 3 and count 2, at is 2: the new
  // rows become 3 and 4, and the old row 3 moves to 5.
  const int at = index < 1 ? t->rowCount() : std::min(index - 1, t->rowCount());
  QSignalBlocker block(t);
  for (int i = 0; i < count; ++i) t->insertRow(at);
  // Every new cell gets its item now, so that the column's mode holds for the
  // operator too (an empty cell would otherwise be editable).
  for (int row = at + 1; row <= at + count; ++row) {
    for (int column = 1; column <= t->columnCount(); ++column) Cell(t, {column, row});
  }
  return UIE_NO_ERROR;
}

int DeleteTableRows(int panel, int control, int index, int count) {
  auto* t = CtrlAs<QTableWidget>(panel, control);
  if (t == nullptr) return MissingCtrlError(panel);
  if (index < 1 || index > t->rowCount()) return UIE_BAD_INDEX;
  // A negative count deletes to the end, and a larger one than there are rows is cut: with 10
  // rows, index 8 and count 5, n is min(5, 3) = 3.
  const int n = count < 0 ? t->rowCount() - index + 1 : std::min(count, t->rowCount() - index + 1);
  QSignalBlocker block(t);
  // The rows below move up after each removal, so the same index is removed every time.
  for (int i = 0; i < n; ++i) t->removeRow(index - 1);
  return UIE_NO_ERROR;
}

// Puts the default digits on the header items, where SetTableCellValNumber finds them for cells
// without their own. Entries beyond the last column are ignored, and columns beyond the last entry
// get no default. Text already in the cells is not reformatted.
void PrepareTable(QWidget* table) {
  auto* t = qobject_cast<QTableWidget*>(table);
  if (t == nullptr) return;
  // "columnPrecision": digits after the point for each column, e.g. "0,2,1".
  const QStringList digits =
      t->property("columnPrecision").toString().split(',', Qt::SkipEmptyParts);
  for (int column = 1; column <= std::min<int>(digits.size(), t->columnCount()); ++column) {
    bool ok = false;
    const int precision = digits[column - 1].trimmed().toInt(&ok);
    // An entry that is no number, or lies outside 0 to 15, leaves its column without a new
    // default.
    if (ok && precision >= 0 && precision <= 15) {
      ColumnHeader(t, column)->setData(kPrecisionRole, precision);
    }
  }
}
