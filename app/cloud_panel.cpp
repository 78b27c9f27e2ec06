// The cloud's statistics panel.

#include "app/cloud_panel.h"

#include <cstdio>

#include "app/main_window.h"
#include "app/window_cloud.h"
#include "common/grouped_number.h"
#include "model/parameter_model.h"
#include "model/teach_reading.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Beside the main window, a little apart.
constexpr int kGap = 8;

int pCloud = 0;
bool panelShown = false;

// Loads the panel once; later calls return at once. After a failure pCloud stays 0, so the next
// opening tries again.
bool LoadCloudPanel() {
  if (pCloud > 0) return true;
  const int panel = LoadPanel(0, kUirFile, PANELcloud);
  if (panel < 0) {
    MessagePopup("ERROR!", std::string("The cloud panel is missing from the user-interface "
                                       "file ") +
                               kUirFile + ".\nReinstall the program.");
    return false;
  }
  pCloud = panel;
  SetCtrlVal(pCloud, CLOUD_NUMcloudSize, static_cast<double>(WindowCloudSize()));
  int top = 0;
  int left = 0;
  int width = 0;
  GetPanelAttribute(pPA, Attr::Top, top);
  GetPanelAttribute(pPA, Attr::Left, left);
  GetPanelAttribute(pPA, Attr::Width, width);
  // The panel's left edge is the main window's right edge plus the gap: left 100 and width 900
  // give 100 + 900 + 8 = 1008.
  SetPanelPos(pCloud, top, left + width + kGap);
  return true;
}

// Pads with spaces on the left up to width, so 12.34 in width 8 becomes four spaces and 12.3. A
// longer number is not cut and pushes its line out of column.
std::string Fixed(double v, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*.1f", width, v);
  return buffer;
}

// Takes a fraction of one, not a percentage: 0.254 becomes 25.4 % and 1.0 becomes 100.0 %.
std::string Share(double share) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%5.1f %%", share * 100.0);
  return buffer;
}

}  // namespace

void OpenCloudPanel() {
  if (!LoadCloudPanel()) return;
  DisplayPanel(pCloud);
  panelShown = true;
}

void CloseCloudPanel() {
  if (pCloud > 0) HidePanel(pCloud);
  panelShown = false;
}

void DiscardCloudPanel() {
  if (pCloud > 0) DiscardPanel(pCloud);
  // With the handle back at 0 the other functions leave the panel alone, and the next opening
  // loads it anew.
  pCloud = 0;
  panelShown = false;
}

int CloudPanel() {
  return pCloud;
}

bool CloudPanelShown() {
  return panelShown;
}

std::string CloudStatisticsText(const CloudStatistics& s, std::size_t rows) {
  std::string out = GroupedNumber(s.records) + (s.records == 1 ? " record" : " records");
  if (s.spreadCount == 0) return out + "\n";
  out += ", in the rows' units\n";
  out += "        median     MAD  0.15 % 99.85 %\n";
  for (std::size_t i = 0; i < s.spreadCount; ++i) {
    const FeatureSpread& f = s.spread[i];
    std::string name = FeatureName(f.feature);
    // Pads or cuts the name to six characters. With four numbers of width 8 a line has 6 + 4 * 8 =
    // 38 characters, the same as the heading above it.
    name.resize(6, ' ');
    out += name + Fixed(f.median, 8) + Fixed(f.mad, 8) + Fixed(f.low, 8) + Fixed(f.high, 8) + "\n";
  }
  if (!s.sensorRowKnown) {
    return out + "matched rows: not known (the records do not carry the sensor's row)\n";
  }
  out += "matched\n";
  // Stops at the smaller of the rows in use and the rows counted. Rows are numbered from 1, and a
  // one-digit number gets a space in front so that rows 9 and 10 line up.
  for (std::size_t r = 0; r < rows && r < s.matched.size(); ++r) {
    const std::string row = std::to_string(r + 1);
    out += "row " + std::string(row.size() < 2 ? " " : "") + row + " " + Share(s.Share(r)) + "\n";
  }
  out += "none   " + Share(s.ShareNone()) + "\n";
  return out;
}

void ShowCloudStatistics(const RecordCloud& cloud, std::uint16_t calcMode) {
  // Copying the records and working out the statistics is spared while nobody sees the result.
  if (!panelShown || pCloud <= 0) return;
  // Without a current parameter set a default reading supplies the number of rows.
  const TeachReading reading = ppset != nullptr ? ReadingOf(*ppset) : TeachReading{};
  const std::vector<EvidenceRecord> records = cloud.Records();
  const CloudStatistics s = StatisticsOf(records, CalcModeFeatures(calcMode), cloud.Kinds());
  ResetTextBox(pCloud, CLOUD_TEXTBOXcloudStats, CloudStatisticsText(s, reading.rows));
}

void ShowCloudSize(std::size_t size) {
  // A loaded panel is kept up to date even while hidden; one not yet loaded takes the size from
  // WindowCloudSize when it loads.
  if (pCloud > 0) SetCtrlVal(pCloud, CLOUD_NUMcloudSize, static_cast<double>(size));
}

int CC_PANELcloud(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) CloseCloudPanel();
  return 0;
}

int CC_NUMcloudSize(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  double size = 0.0;
  GetCtrlVal(panel, control, size);
  SetWindowCloudSize(static_cast<std::size_t>(size));
  return 0;
}

int CC_BTNcloudClear(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Clearing changes only the records; the redraw is needed to bring the window in line with the
  // emptied cloud.
  WindowCloud().Clear();
  RedrawWindowCloud();
  return 0;
}
