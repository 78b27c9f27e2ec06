// Sensor operations locked or unlocked after identification.

#include "app/enabling.h"

#include <array>
#include <utility>

#include "app/main_window.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

void DimmButtons(std::uint16_t state) {
  const int locked = state >= 1 ? 1 : 0;
  const int color = locked == 1 ? VAL_RED : VAL_BLACK;
  SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, color);
  SetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, color);

  const std::array<std::pair<int, int>, 6> buttons = {{
      {pPA, PANEL_BTNSend},
      {pPA, PANEL_BTNGet},
      {pPA, PANEL_BTNVideo},
      {pConn, CONN_CBTNAcceptComSetting},
      {pConn, CONN_CBTNChangeBaudRate},
      {pConn, CONN_CBTNGenerateHardwareInfo},
  }};
  for (const auto& [panel, control] : buttons) {
    SetCtrlAttribute(panel, control, Attr::Dimmed, locked);
  }
}
