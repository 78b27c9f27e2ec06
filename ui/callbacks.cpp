// Binding callbacks by name and delivering events to them.

#include <QWidget>
#include <string>
#include <unordered_map>

#include "ui/events.h"
#include "ui/panel_registry.h"
#include "ui/qt_bridge.h"

namespace {

// Together with equal_to<> this lets find() take a string_view without building a std::string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Built on first use, so callbacks can be registered even while other static objects are being
// initialised.
std::unordered_map<std::string, UiCallback, NameHash, std::equal_to<>>& Table() {
  static std::unordered_map<std::string, UiCallback, NameHash, std::equal_to<>> table;
  return table;
}

UiCallback& Fallback() {
  static UiCallback fallback = nullptr;
  return fallback;
}

}  // namespace

void SetFallbackCallback(UiCallback callback) {
  Fallback() = callback;
}

void RegisterCallbacks(std::initializer_list<std::pair<std::string_view, UiCallback>> table) {
  // A name registered again replaces its earlier callback.
  for (const auto& [name, fn] : table) Table()[std::string(name)] = fn;
}

UiCallback FindCallback(std::string_view name) {
  const auto& table = Table();
  const auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

namespace {
// Callbacks running now, nested ones included.
int deliveryDepth = 0;
}  // namespace

int DeliverEvent(int panel, int control, int event, int eventData1, int eventData2) {
  QWidget* w = control == 0 ? PanelWidget(panel) : CtrlWidget(panel, control);
  if (w == nullptr) return 0;
  const std::string name = w->property("callback").toString().toStdString();
  UiCallback fn = name.empty() ? nullptr : FindCallback(name);
  // Controls only: the fallback steps in when the named callback is not registered, or when an
  // unnamed control has a help text. A control with neither stays silent.
  if (fn == nullptr && control != 0 && (!name.empty() || w->property("helpText").isValid())) {
    fn = Fallback();
  }
  if (fn == nullptr) return 0;
  ++deliveryDepth;
  // Lowers the depth even if the callback throws. The widget is not used after the call, as a
  // callback may delete it.
  struct Leave {
    ~Leave() { --deliveryDepth; }
  } leave;
  return fn(panel, control, event, nullptr, eventData1, eventData2);
}

bool DeliveringEvent() {
  return deliveryDepth > 0;
}
