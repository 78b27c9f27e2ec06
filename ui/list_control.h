#pragma once
// The list control: a table view over a model that holds no texts, only
// the numbers of the rows the program keeps, and asks the program for the
// texts of the rows in view as it paints them (ui/list_view.h).

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>
#include <vector>

#include "ui/list_view.h"

class ListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setColumns(const std::vector<ListColumn>& columns, ListCellText text);
  // Tells the view what dropped out at the front and what came at the end.
  void setRows(std::uint64_t first, std::uint64_t count);

  std::uint64_t first() const { return first_; }
  std::uint64_t count() const { return count_; }
  const std::vector<ListColumn>& columns() const { return columns_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<ListColumn> columns_;
  ListCellText text_ = nullptr;
  std::uint64_t first_ = 0;
  std::uint64_t count_ = 0;
};

class ListControl : public QTableView {
  Q_OBJECT

 public:
  explicit ListControl(QWidget* parent = nullptr);

  ListModel& listModel() { return model_; }
  void setColumns(const std::vector<ListColumn>& columns, ListCellText text);
  void setRows(std::uint64_t first, std::uint64_t count);
  // The selected row's number, -1 for none.
  std::int64_t selectedRow() const;
  void chooseRow(std::int64_t row);

 signals:
  // The operator made another row the selected one.
  void rowChosen();

 private:
  ListModel model_;
  bool quiet_ = false;  // the program, not the operator, moves the rows or the selection
};
