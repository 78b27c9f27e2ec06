// The table of panel handles and the lookup of controls by number.

#include "ui/panel_registry.h"

#include <QPointer>
#include <QTabWidget>
#include <map>
#include <unordered_map>

#include "ui/event_wiring.h"
#include "ui/qt_bridge.h"

namespace {

constexpr const char* kPanelHandle = "panelHandle";
constexpr const char* kOwnerPanel = "ownerPanel";
constexpr const char* kCtrlNumber = "ctrlNumber";

struct PanelEntry {
  QPointer<QWidget> widget;
  int parent = 0;
};

// Handles start at 1, leaving 0 to mean no panel, and are not reused, so a stale handle cannot
// reach a later panel. QPointer turns null when Qt destroys the widget.
struct Registry {
  std::map<int, PanelEntry> panels;
  std::unordered_map<long long, QPointer<QWidget>> controls;
  int nextHandle = 1;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

long long Key(int panel, int control) {
  // The panel takes the upper 32 bits: panel 3, control 7 gives 12884901895. The unsigned cast
  // keeps a negative control number from spilling into the panel's half.
  return (static_cast<long long>(panel) << 32) | static_cast<unsigned>(control);
}

int IntProperty(const QObject* o, const char* name, int fallback = 0) {
  const QVariant v = o->property(name);
  bool ok = false;
  const int i = v.toInt(&ok);
  return v.isValid() && ok ? i : fallback;
}

// The panel that owns a widget: the nearest panel widget above it.
int OwnerPanelOf(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    const int h = IntProperty(p, kPanelHandle);
    if (h > 0) return h;
  }
  return 0;
}

void RegisterTree(QWidget* root, int handle);

int NewHandle(QWidget* widget, int parent) {
  auto& reg = Reg();
  const int handle = reg.nextHandle++;
  // The handle is stored on the widget as well, because OwnerPanelOf finds panels by walking up
  // the parents.
  widget->setProperty(kPanelHandle, handle);
  reg.panels[handle] = PanelEntry{widget, parent};
  return handle;
}

// Tab pages first (so the controls on them find their page as owner), then controls.
void RegisterTree(QWidget* root, int handle) {
  for (auto* tabs : root->findChildren<QTabWidget*>()) {
    if (IntProperty(tabs, kPanelHandle) > 0) continue;
    for (int i = 0; i < tabs->count(); ++i) {
      QWidget* page = tabs->widget(i);
      // A page that already has a handle keeps it.
      if (IntProperty(page, kPanelHandle) == 0) NewHandle(page, OwnerPanelOf(tabs));
    }
  }
  for (auto* w : root->findChildren<QWidget*>()) {
    // The owner is the nearest panel, so a control on a tab page is filed under the page's handle,
    // not the root's.
    if (w->property(kCtrlNumber).isValid()) RegisterControl(w, OwnerPanelOf(w));
  }
  (void)handle;
}

}  // namespace

int RegisterPanel(QWidget* panelWidget, int parentPanel) {
  const int handle = NewHandle(panelWidget, parentPanel);
  // Needs the root's handle already set, or controls outside tab pages would find no owner here.
  // Wiring waits until the whole tree is registered.
  RegisterTree(panelWidget, handle);
  WirePanel(panelWidget);
  for (auto* tabs : panelWidget->findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) WirePanel(tabs->widget(i));
  }
  return handle;
}

void RegisterControl(QWidget* control, int panel) {
  // Owner and map entry are both in place before WireControl, so lookups in either direction
  // already work there. Registering the same panel and number again replaces the earlier widget.
  control->setProperty(kOwnerPanel, panel);
  PrepareControl(control);
  const int number = IntProperty(control, kCtrlNumber);
  Reg().controls[Key(panel, number)] = control;
  WireControl(control);
}

void ForgetPanel(int panel) {
  auto& reg = Reg();
  for (auto it = reg.panels.begin(); it != reg.panels.end();) {
    // The second test stops endless recursion for a panel recorded as its own parent.
    const bool child = it->second.parent == panel && it->first != panel;
    if (child) {
      const int h = it->first;
      ForgetPanel(h);
      // The recursive call erases h and its descendants, so the old iterator is unusable. With
      // children 2 and 3 of panel 1, and 4 under 2, forgetting 2 also removes 4, and the walk
      // resumes at 3.
      it = reg.panels.upper_bound(h);
    } else {
      ++it;
    }
  }
  reg.panels.erase(panel);
  // Also sweeps out controls of other panels whose widgets are gone.
  std::erase_if(reg.controls, [panel](const auto& kv) {
    return static_cast<int>(kv.first >> 32) == panel || kv.second.isNull();
  });
}

int ParentPanelOf(int panel) {
  const auto& reg = Reg();
  const auto it = reg.panels.find(panel);
  return it == reg.panels.end() ? 0 : it->second.parent;
}

std::vector<int> TabPagePanels(const QWidget* tabWidget) {
  std::vector<int> pages;
  const auto* tabs = qobject_cast<const QTabWidget*>(tabWidget);
  if (tabs == nullptr) return pages;
  // Entries follow tab order; a page without a handle gives 0, keeping the positions aligned.
  for (int i = 0; i < tabs->count(); ++i) pages.push_back(IntProperty(tabs->widget(i), kPanelHandle));
  return pages;
}

QWidget* PanelWidget(int panel) {
  const auto& reg = Reg();
  const auto it = reg.panels.find(panel);
  return it == reg.panels.end() ? nullptr : it->second.widget.data();
}

QWidget* CtrlWidget(int panel, int control) {
  auto& reg = Reg();
  const auto it = reg.controls.find(Key(panel, control));
  if (it == reg.controls.end()) return nullptr;
  if (it->second.isNull()) {
    // Entries of destroyed widgets are dropped when next looked up.
    reg.controls.erase(it);
    return nullptr;
  }
  return it->second.data();
}

// Starting at the widget itself, this climbs to the nearest control or panel, so an inner part of
// a control resolves to that control. A panel gives {handle, 0}, and no match gives {0, 0}.
std::pair<int, int> CtrlHandleOf(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w->property(kCtrlNumber).isValid()) {
      return {IntProperty(w, kOwnerPanel), IntProperty(w, kCtrlNumber)};
    }
    const int h = IntProperty(w, kPanelHandle);
    if (h > 0) return {h, 0};
  }
  return {0, 0};
}
