/*
 * Gives the program list functions that take panel and control numbers instead of widgets. Each
 * one resolves the numbers through ListOf, returns its error if no list control is found, and
 * otherwise hands the work to the control or its model. Output arguments are left untouched when
 * the lookup fails.
 */
#include "ui/list_view.h"

#include <QHeaderView>

#include "ui/list_control.h"
#include "ui/qt_bridge.h"

namespace {

// The list control, or nullptr with the error in error.
ListControl* ListOf(int panel, int control, int& error) {
  auto* list = CtrlAs<ListControl>(panel, control);
  // A widget that exists but is not a list gives UIE_BAD_CONTROL; when there is no widget,
  // MissingCtrlError picks the code from the panel.
  error = list != nullptr                         ? UIE_NO_ERROR
          : CtrlWidget(panel, control) != nullptr ? UIE_BAD_CONTROL
                                                  : MissingCtrlError(panel);
  return list;
}

}  // namespace

int SetListColumns(int panel, int control, const std::vector<ListColumn>& columns,
                   ListCellText text) {
  int error = 0;
  ListControl* list = ListOf(panel, control, error);
  if (list == nullptr) return error;
  list->setColumns(columns, text);
  return UIE_NO_ERROR;
}

int SetListRows(int panel, int control, std::uint64_t first, std::uint64_t count) {
  int error = 0;
  ListControl* list = ListOf(panel, control, error);
  if (list == nullptr) return error;
  list->setRows(first, count);
  return UIE_NO_ERROR;
}

int GetListRows(int panel, int control, std::uint64_t* first, std::uint64_t* count) {
  int error = 0;
  ListControl* list = ListOf(panel, control, error);
  if (list == nullptr) return error;
  // Either pointer may be null when the caller wants only the other value.
  if (first != nullptr) *first = list->listModel().first();
  if (count != nullptr) *count = list->listModel().count();
  return UIE_NO_ERROR;
}

int GetListSelectedRow(int panel, int control, std::int64_t* row) {
  int error = 0;
  ListControl* list = ListOf(panel, control, error);
  if (list == nullptr) return error;
  if (row != nullptr) *row = list->selectedRow();
  return UIE_NO_ERROR;
}

int SetListSelectedRow(int panel, int control, std::int64_t row) {
  int error = 0;
  ListControl* list = ListOf(panel, control, error);
  if (list == nullptr) return error;
  list->chooseRow(row);
  return UIE_NO_ERROR;
}

int GetListVisibleText(int panel, int control, std::string& text) {
  int error = 0;
  ListControl* list = ListOf(panel, control, error);
  if (list == nullptr) return error;
  text.clear();
  const ListModel& model = list->listModel();
  const int top = list->rowAt(0);
  // No row at the top of the viewport means an empty list, reported as empty text and not as an
  // error.
  if (top < 0) return UIE_NO_ERROR;
  int bottom = list->rowAt(list->viewport()->height() - 1);
  // The rows end above the viewport's lower edge, so the last row closes the range.
  if (bottom < 0) bottom = model.rowCount() - 1;
  for (int row = top; row <= bottom; ++row) {
    for (int column = 0; column < model.columnCount(); ++column) {
      if (column > 0) text += '\t';
      // Going through the model's data gives the same text that the view asks for when painting.
      text += model.data(model.index(row, column)).toString().toStdString();
    }
    text += '\n';
  }
  return UIE_NO_ERROR;
}
