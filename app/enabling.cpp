// Sensor operations locked or unlocked by identification and by the
// connection tab.

#include "app/enabling.h"

#include <array>

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The occasions that lock a button.
enum LockedBy : unsigned {
  kRefusedSensor = 1U,  // identification did not accept the sensor
  kNoConnection = 2U,   // the line is closed
};

// A button addressed through the global that holds its page's handle: the
// handles are known only once the panels are loaded.
struct SensorButton {
  const int* panel;
  int control;
  unsigned lockedBy;
};

constexpr std::array<SensorButton, 8> kSensorButtons = {{
    {&pPA, PANEL_BTNVideo, kRefusedSensor | kNoConnection},
    {&pPA, PANEL_BTNStop, kNoConnection},
    {&pPA, PANEL_BTNSend, kRefusedSensor | kNoConnection},
    {&pPA, PANEL_BTNGet, kRefusedSensor | kNoConnection},
    {&pConn, CONN_CBTNAcceptComSetting, kRefusedSensor | kNoConnection},
    {&pConn, CONN_CBTNChangeBaudRate, kRefusedSensor | kNoConnection},
    {&pConn, CONN_CBTNGenerateHardwareInfo, kRefusedSensor},
    {&pTTAB, TTAB_ButtonTeach, kNoConnection},
}};

void DimButtonsLockedBy(LockedBy occasion, int dimmed) {
  for (const SensorButton& b : kSensorButtons) {
    if ((b.lockedBy & occasion) != 0) SetCtrlAttribute(*b.panel, b.control, Attr::Dimmed, dimmed);
  }
}

}  // namespace

void DimmButtons(std::uint16_t state) {
  const int locked = state >= 1 ? 1 : 0;
  const int color = locked == 1 ? VAL_RED : VAL_BLACK;
  SetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, color);
  SetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, color);
  DimButtonsLockedBy(kRefusedSensor, locked);
}

void DimmConnectionButtons(int dimmed) {
  DimButtonsLockedBy(kNoConnection, dimmed);
}
