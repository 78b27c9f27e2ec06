// Panels from the user-interface file, tab pages, panel position and size.

#include "ui/panels.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTabWidget>
#include <QUiLoader>
#include <memory>

#include "ui/binary_switch.h"
#include "ui/graph_control.h"
#include "ui/led_control.h"
#include "ui/list_control.h"
#include "ui/panel_registry.h"
#include "ui/qt_bridge.h"
#include "ui/repaint_pacer.h"
#include "ui/tab_chain.h"
#include "ui/utility.h"

namespace {

// QUiLoader that knows the controls of our own make.
class PanelLoader : public QUiLoader {
 public:
  // Compares the class name from the file with the control types made here; anything else goes to
  // QUiLoader, which builds the standard widgets. A new control class needs its own branch, since
  // the base loader does not know it.
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* w = nullptr;
    if (className == QLatin1String("GraphControl")) {
      w = new GraphControl(parent);
    } else if (className == QLatin1String("BinarySwitch")) {
      w = new BinarySwitch(parent);
    } else if (className == QLatin1String("LedControl")) {
      w = new LedControl(parent);
    } else if (className == QLatin1String("ListControl")) {
      w = new ListControl(parent);
    } else {
      return QUiLoader::createWidget(className, parent, name);
    }
    // The base loader names its widgets itself; those made here get their object name by hand, or
    // lookups by name would miss them.
    w->setObjectName(name);
    return w;
  }
};

QString ResolvePath(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  if (QFileInfo(name).isAbsolute()) return name;
  return QString::fromStdString(MakePathname(GetProjectDir(), fileName));
}

// Gives nullptr both for a missing control and for one that is no tab control. Callers then ask
// MissingCtrlError, which answers UIE_BAD_PANEL for an unknown panel and UIE_BAD_CONTROL
// otherwise.
QTabWidget* TabsOf(int panel, int tabControl) {
  return CtrlAs<QTabWidget>(panel, tabControl);
}

// Decides which coordinates hold: a window is placed on the desktop and has a frame, while a child
// panel or tab page lies inside its parent widget.
bool IsTopLevel(const QWidget* w) {
  return w->isWindow();
}

}  // namespace

// Builds the whole file as one form, takes out the child whose panelNumber matches and lets the
// rest go with the form. The parent is checked first, so a bad handle costs no file reading. No
// handle exists until RegisterPanel at the end, so a failure before it leaves nothing to undo.
int LoadPanel(int parentPanel, const std::string& fileName, int panelNumber) {
  QWidget* parent = nullptr;
  if (parentPanel != 0) {
    parent = PanelWidget(parentPanel);
    if (parent == nullptr) return UIE_BAD_PANEL;
  }
  QFile file(ResolvePath(fileName));
  if (!file.exists()) return UIE_FILE_NOT_FOUND;
  if (!file.open(QFile::ReadOnly)) return UIE_BAD_FILE;
  PanelLoader loader;
  std::unique_ptr<QWidget> form(loader.load(&file));
  if (!form) return UIE_BAD_FILE;
  QWidget* panel = nullptr;
  // Only direct children are looked at, so a number deeper in the form does not count. The loop
  // runs on after a match: of two children with the same number the later one wins.
  for (auto* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Only widgets that carry a number are panels (a loose widget is not panel 0).
    const QVariant number = child->property("panelNumber");
    if (number.isValid() && number.toInt() == panelNumber) panel = child;
  }
  if (panel == nullptr) return UIE_PANEL_NOT_FOUND;
  PlaceControlsInTabChain(panel);
  // The size from the file is kept across the change of parent and window flags and put back by
  // the resize below.
  const QSize size = panel->size();
  panel->hide();
  // Until setParent the form still owns the panel and would delete it on return; both branches
  // therefore move it out.
  if (parent == nullptr) {
    panel->setParent(nullptr, Qt::Window);
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    // Must follow setParent: PaceRepaints does nothing for a widget that is not yet a window.
    PaceRepaints(panel);
  } else {
    panel->setParent(parent);
    panel->setAutoFillBackground(true);
  }
  panel->resize(size);
  return RegisterPanel(panel, parentPanel);
}

// The handles go before the widgets, so that no lookup reaches a panel about to be destroyed.
// Child panels are Qt children of the widget and are deleted with it.
int DiscardPanel(int panel) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  ForgetPanel(panel);
  if (DeliveringEvent()) {
    // A callback may discard the panel its event came from, while Qt is still
    // inside that widget's event handling: the widget goes once it is done.
    w->hide();
    w->deleteLater();
  } else {
    delete w;
  }
  return UIE_NO_ERROR;
}

int DisplayPanel(int panel) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  w->show();
  w->raise();
  if (IsTopLevel(w)) {
    w->activateWindow();
  } else {
    w->setFocus(Qt::PopupFocusReason);  // so that a click elsewhere takes it away again
  }
  return UIE_NO_ERROR;
}

int HidePanel(int panel) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  w->hide();
  return UIE_NO_ERROR;
}

int SetActivePanel(int panel) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  if (IsTopLevel(w)) w->activateWindow();
  w->raise();
  w->setProperty("activePanel", true);
  return UIE_NO_ERROR;
}

// activeWindow gives a top-level widget, so a child panel is never the answer. 0 means that no
// window of the program is active or that the active one carries no handle.
int GetActivePanel() {
  if (QWidget* active = QApplication::activeWindow()) {
    const QVariant h = active->property("panelHandle");
    if (h.isValid()) return h.toInt();
  }
  return 0;
}

// Each coordinate is centred on its own: top may be VAL_AUTO_CENTER while left is a pixel value.
int SetPanelPos(int panel, int top, int left) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  if (top == VAL_AUTO_CENTER || left == VAL_AUTO_CENTER) {
    QRect area;
    if (IsTopLevel(w)) {
      QScreen* screen = w->screen() != nullptr ? w->screen() : QApplication::primaryScreen();
      area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    } else {
      area = w->parentWidget()->rect();
    }
    // A window is measured with its frame, because move places the corner of the frame, not of the
    // contents.
    const QSize outer = IsTopLevel(w) ? w->frameGeometry().size() : w->size();
    // An area with top 40 and height 1000 and a panel 600 high give 40 + (1000 - 600) / 2 = 240. A
    // panel higher than the area starts above it: 1100 gives 40 - 50 = -10.
    if (top == VAL_AUTO_CENTER) top = area.top() + (area.height() - outer.height()) / 2;
    if (left == VAL_AUTO_CENTER) left = area.left() + (area.width() - outer.width()) / 2;
  }
  w->move(left, top);
  return UIE_NO_ERROR;
}

std::vector<ScreenArea> AvailableScreenAreas() {
  std::vector<ScreenArea> areas;
  if (QGuiApplication::instance() == nullptr) return areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    areas.push_back({r.left(), r.top(), r.width(), r.height()});
  }
  return areas;
}

int SetPanelSize(int panel, int height, int width) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  if (height < 0 || width < 0) return UIE_BAD_VALUE;
  w->resize(width, height);
  return UIE_NO_ERROR;
}

// Title takes a string and is settled first. The others need a whole number, checked before the
// attribute itself, so a value that does not convert gives UIE_BAD_VALUE even for an attribute
// panels do not have.
int SetPanelAttribute(int panel, Attr attr, const AttrValue& value) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  if (attr == Attr::Title) {
    const auto* s = std::get_if<std::string>(&value);
    if (s == nullptr) return UIE_BAD_VALUE;
    w->setWindowTitle(QString::fromStdString(*s));
    return UIE_NO_ERROR;
  }
  int number = 0;
  if (!AttrAsInt(value, number)) return UIE_BAD_VALUE;
  const int* i = &number;
  switch (attr) {
    case Attr::Top:
      w->move(w->x(), *i);
      return UIE_NO_ERROR;
    case Attr::Left:
      w->move(*i, w->y());
      return UIE_NO_ERROR;
    case Attr::Height:
      w->resize(w->width(), *i);
      return UIE_NO_ERROR;
    case Attr::Width:
      w->resize(*i, w->height());
      return UIE_NO_ERROR;
    case Attr::Visible:
      w->setVisible(*i != 0);
      return UIE_NO_ERROR;
    case Attr::Dimmed:
      w->setEnabled(*i == 0);
      return UIE_NO_ERROR;
    case Attr::WindowZoom:
      if (!IsTopLevel(w)) return UIE_BAD_ATTRIBUTE;
      // Only the maximized bit changes, so other state bits such as minimized stay. 1 sets it,
      // every other number clears it.
      w->setWindowState(*i == 1 ? (w->windowState() | Qt::WindowMaximized)
                                : (w->windowState() & ~Qt::WindowMaximized));
      return UIE_NO_ERROR;
    case Attr::CallbackName:
    default:
      return UIE_BAD_ATTRIBUTE;
  }
}

// Visible and Dimmed report the effective state: a child panel in a hidden parent reads as not
// visible, and one in a disabled parent as dimmed, whatever was set on the child itself. On an
// error value is left untouched.
int GetPanelAttribute(int panel, Attr attr, int& value) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  switch (attr) {
    case Attr::Top:
      value = w->y();
      return UIE_NO_ERROR;
    case Attr::Left:
      value = w->x();
      return UIE_NO_ERROR;
    case Attr::Height:
      value = w->height();
      return UIE_NO_ERROR;
    case Attr::Width:
      value = w->width();
      return UIE_NO_ERROR;
    case Attr::Visible:
      value = w->isVisible() ? 1 : 0;
      return UIE_NO_ERROR;
    case Attr::Dimmed:
      value = w->isEnabled() ? 0 : 1;
      return UIE_NO_ERROR;
    case Attr::WindowZoom:
      value = w->isMaximized() ? 1 : 0;
      return UIE_NO_ERROR;
    default:
      return UIE_BAD_ATTRIBUTE;
  }
}

int GetPanelAttribute(int panel, Attr attr, std::string& value) {
  QWidget* w = PanelWidget(panel);
  if (w == nullptr) return UIE_BAD_PANEL;
  if (attr != Attr::Title) return UIE_BAD_ATTRIBUTE;
  value = w->windowTitle().toStdString();
  return UIE_NO_ERROR;
}

int GetPanelHandleFromTabPage(int panel, int tabControl, int pageIndex, int* pagePanel) {
  QTabWidget* tabs = TabsOf(panel, tabControl);
  if (tabs == nullptr) return MissingCtrlError(panel);
  const std::vector<int> pages = TabPagePanels(tabs);
  if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size())) return UIE_BAD_INDEX;
  // A null pagePanel is allowed; the call then only checks that the page exists.
  if (pagePanel != nullptr) *pagePanel = pages[static_cast<std::size_t>(pageIndex)];
  return UIE_NO_ERROR;
}

int GetActiveTabPage(int panel, int tabControl, int* pageIndex) {
  QTabWidget* tabs = TabsOf(panel, tabControl);
  if (tabs == nullptr) return MissingCtrlError(panel);
  if (pageIndex != nullptr) *pageIndex = tabs->currentIndex();
  return UIE_NO_ERROR;
}

int SetActiveTabPage(int panel, int tabControl, int pageIndex) {
  QTabWidget* tabs = TabsOf(panel, tabControl);
  if (tabs == nullptr) return MissingCtrlError(panel);
  if (pageIndex < 0 || pageIndex >= tabs->count()) return UIE_BAD_INDEX;
  // While this lives the tab control emits no currentChanged, so listeners do not hear of a switch
  // made by the program. The lastPage property is set directly instead.
  QSignalBlocker block(tabs);
  tabs->setCurrentIndex(pageIndex);
  tabs->setProperty("lastPage", pageIndex);
  return UIE_NO_ERROR;
}

int GetNumTabPages(int panel, int tabControl, int* count) {
  QTabWidget* tabs = TabsOf(panel, tabControl);
  if (tabs == nullptr) return MissingCtrlError(panel);
  if (count != nullptr) *count = tabs->count();
  return UIE_NO_ERROR;
}

int SetTabPageAttribute(int panel, int tabControl, int pageIndex, Attr attr, int value) {
  QTabWidget* tabs = TabsOf(panel, tabControl);
  if (tabs == nullptr) return MissingCtrlError(panel);
  if (pageIndex < 0 || pageIndex >= tabs->count()) return UIE_BAD_INDEX;
  QSignalBlocker block(tabs);
  if (attr == Attr::Visible) {
    tabs->setTabVisible(pageIndex, value != 0);
  } else if (attr == Attr::Dimmed) {
    tabs->setTabEnabled(pageIndex, value == 0);
  } else {
    return UIE_BAD_ATTRIBUTE;
  }
  // Hiding or disabling the current page can make Qt move to another one, unheard because of the
  // block; the current page is therefore read back after the change.
  tabs->setProperty("lastPage", tabs->currentIndex());
  return UIE_NO_ERROR;
}

int GetTabPageAttribute(int panel, int tabControl, int pageIndex, Attr attr, int& value) {
  QTabWidget* tabs = TabsOf(panel, tabControl);
  if (tabs == nullptr) return MissingCtrlError(panel);
  if (pageIndex < 0 || pageIndex >= tabs->count()) return UIE_BAD_INDEX;
  if (attr == Attr::Visible) {
    value = tabs->isTabVisible(pageIndex) ? 1 : 0;
  } else if (attr == Attr::Dimmed) {
    value = tabs->isTabEnabled(pageIndex) ? 0 : 1;
  } else {
    return UIE_BAD_ATTRIBUTE;
  }
  return UIE_NO_ERROR;
}
