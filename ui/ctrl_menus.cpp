// Context menus of controls: the built-in items of a table and the items the
// program adds.

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "ui/controls.h"
#include "ui/event_wiring.h"
#include "ui/qt_bridge.h"

namespace {

// Keeps a context menu for each control that has needed one, in a map shared by all functions here
// and keyed by the widget. MenuOf creates an entry on first use and gives tables their built-in
// items; added items are placed among them and get rising ids from 1. The order of the vector is
// the order on screen. ShowCtrlMenu only finds out which id was chosen and leaves the action to
// ActivateCtrlMenuItem, so a click and a direct call behave alike.
struct MenuItem {
  int id = 0;
  QString label;
  bool hidden = false;
  std::function<void()> action;
};

// The guarded pointer turns null when the widget is destroyed, which marks the entry for removal.
// nextId only rises, so an id is not given out twice within one menu.
struct CtrlMenu {
  QPointer<QWidget> control;
  std::vector<MenuItem> items;
  int nextId = 1;
};

std::map<const QWidget*, CtrlMenu>& Menus() {
  static std::map<const QWidget*, CtrlMenu> menus;
  return menus;
}

// Cells are joined by tabs and each row ends with a line break, so a 2 by 2 selection gives two
// lines with one tab each. Several selected ranges follow one another.
QString SelectionText(QTableWidget* table) {
  QString text;
  for (const QTableWidgetSelectionRange& r : table->selectedRanges()) {
    for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
      QStringList cells;
      for (int col = r.leftColumn(); col <= r.rightColumn(); ++col) {
        const QTableWidgetItem* item = table->item(row, col);
        // A cell without an item still adds an empty text, which keeps the later columns in place.
        cells << (item == nullptr ? QString() : item->text());
      }
      text += cells.join('\t') + '\n';
    }
  }
  return text;
}

// The menu of a control, made with its built-in items on first use.
CtrlMenu* MenuOf(QWidget* control) {
  auto& menus = Menus();
  // Entries of destroyed widgets must go before the search: a new widget can get the address of an
  // old one and would inherit its menu.
  std::erase_if(menus, [](const auto& kv) { return kv.second.control.isNull(); });
  auto it = menus.find(control);
  if (it != menus.end()) return &it->second;
  CtrlMenu menu;
  menu.control = control;
  if (auto* table = qobject_cast<QTableWidget*>(control)) {
    // The actions are stored in the map and can outlive the table, so each checks this guarded
    // pointer first.
    QPointer<QTableWidget> t = table;
    // The built-in items are -2, -3 and -4; -1 is never an item, so that
    // "before -1" appends.
    menu.items.push_back({-2, QStringLiteral("Copy"), false, [t] {
                            if (t) QApplication::clipboard()->setText(SelectionText(t));
                          }});
    menu.items.push_back({-3, QStringLiteral("Select All"), false, [t] {
                            if (t) t->selectAll();
                          }});
    menu.items.push_back({-4, QStringLiteral("Clear Selection"), false, [t] {
                            if (t) t->clearSelection();
                          }});
  }
  // Elements of a std::map do not move, so the pointer stays valid when menus for other controls
  // are added.
  return &menus.emplace(control, std::move(menu)).first->second;
}

}  // namespace

int NewCtrlMenuItem(int panel, int control, std::string_view itemLabel, int beforeItemId,
                    MenuItemCallback callback, void* callbackData) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  CtrlMenu* menu = MenuOf(w);
  const int id = menu->nextId++;
  // The action keeps the numbers and the raw callbackData pointer, not the widget. The data stays
  // the caller's and must live as long as the item can be chosen.
  MenuItem item{id, QString::fromUtf8(itemLabel.data(), static_cast<qsizetype>(itemLabel.size())),
                false, [panel, control, id, callback, callbackData] {
                  if (callback != nullptr) callback(panel, control, id, callbackData);
                }};
  // An id that is not found yields end(), and inserting there appends. On a table, -2 puts the
  // item above "Copy"; a hidden item still marks its place.
  auto pos = std::find_if(menu->items.begin(), menu->items.end(),
                          [beforeItemId](const MenuItem& m) { return m.id == beforeItemId; });
  menu->items.insert(pos, std::move(item));
  return id;
}

int HideBuiltInCtrlMenuItem(int panel, int control, int menuItemId) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  for (MenuItem& item : MenuOf(w)->items) {
    // Only negative ids can be hidden; the id of an added item returns UIE_BAD_INDEX.
    if (item.id == menuItemId && item.id < 0) {
      item.hidden = true;
      return UIE_NO_ERROR;
    }
  }
  return UIE_BAD_INDEX;
}

int ActivateCtrlMenuItem(int panel, int control, int menuItemId) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  for (const MenuItem& item : MenuOf(w)->items) {
    if (item.id == menuItemId && !item.hidden) {
      const auto action = item.action;  // the action may change the menu
      action();
      // Returning at once is part of the rule above: after the action the loop's iterators may no
      // longer be valid.
      return UIE_NO_ERROR;
    }
  }
  return UIE_BAD_INDEX;
}

int GetCtrlMenuItemLabels(int panel, int control, std::string& labels) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  QStringList visible;
  for (const MenuItem& item : MenuOf(w)->items) {
    if (!item.hidden) visible << item.label;
  }
  labels = visible.join('\n').toStdString();
  return UIE_NO_ERROR;
}

// Only looks and creates nothing, so a table whose menu has not been needed yet answers false
// despite its built-in items.
bool HasCtrlMenuItems(QWidget* control) {
  const auto& menus = Menus();
  const auto it = menus.find(control);
  if (it == menus.end()) return false;
  return std::any_of(it->second.items.begin(), it->second.items.end(),
                     [](const MenuItem& m) { return !m.hidden; });
}

void ShowCtrlMenu(QWidget* control, const QPoint& globalPos) {
  CtrlMenu* ctrlMenu = MenuOf(control);
  QMenu menu(control);
  // Ids are noted instead of pointers to the items, since the list may change while the menu is
  // open.
  std::vector<std::pair<QAction*, int>> actions;
  for (const MenuItem& item : ctrlMenu->items) {
    if (!item.hidden) actions.emplace_back(menu.addAction(item.label), item.id);
  }
  if (actions.empty()) return;
  QAction* chosen = menu.exec(globalPos);
  // Null means the menu was closed without a choice.
  if (chosen == nullptr) return;
  const auto [panel, number] = CtrlHandleOf(control);
  for (const auto& [action, id] : actions) {
    // The item is looked up again by its id, so one hidden in the meantime does nothing.
    if (action == chosen) ActivateCtrlMenuItem(panel, number, id);
  }
}
