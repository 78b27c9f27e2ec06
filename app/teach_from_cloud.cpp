// TEACH FROM CLOUD: a row proposed from the cloud, shown before it is taken.

#include "app/teach_from_cloud.h"

#include <cstdio>
#include <vector>

#include "app/edited_teach.h"
#include "app/main_window.h"
#include "app/overlap_list.h"
#include "app/status_line.h"
#include "app/teach_grid.h"
#include "app/window_cloud.h"
#include "graphs/teach_overlays.h"
#include "model/parameter_model.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr double kPercent = 100.0;
constexpr int kWindowGap = 8;

// Handle of the proposal window: 0 until LoadWindow succeeds and again after
// DiscardTeachFromCloud.
int pProposal = 0;
// Filled at the end of Propose, emptied when the window closes. It also holds refused proposals,
// so TakeProposal has to look at the outcome as well.
std::optional<ShownProposal> current;
// Outlives a close; ProposalWindowText therefore answers from it only while current is set.
std::string windowText;

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// The words of a row the mode compares, with their tolerances, in the row's units.
std::string RowWords(const TeachRow& row, FeatureSet features) {
  std::string text;
  // Features can share a tolerance word, so the loop only notes which ones are needed and each is
  // written once, after the features.
  bool tol = false;
  bool exptTol = false;
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    text += std::string(text.empty() ? "" : " ") + FeatureName(f) + " " +
            std::to_string(RowValue(row, f));
    (ToleranceWord(f) == EXPT_TOL ? exptTol : tol) = true;
  }
  if (tol) text += " TOL " + std::to_string(row[TOL]);
  if (exptTol) text += " EXPT-TOL " + std::to_string(row[EXPT_TOL]);
  return text;
}

std::string SpreadLines(const CloudStatistics& s) {
  std::string text;
  for (std::size_t i = 0; i < s.spreadCount; ++i) {
    const FeatureSpread& f = s.spread[i];
    text += std::string("\n  ") + FeatureName(f.feature) + " median " + Number(f.median) +
            ", MAD " + Number(f.mad) + ", 0.15 .. 99.85 %: " + Number(f.low) + " .. " +
            Number(f.high);
  }
  return text;
}

// Zero seconds stands for the whole cloud. Propose picks the records by the same test; the two
// must agree or the window names the wrong basis.
std::string BasisText(double seconds) {
  return seconds > 0.0 ? "the records of the last " + Number(seconds) + " s of the cloud"
                       : std::string("all the records of the cloud");
}

double ChosenSeconds() {
  double seconds = 0.0;
  if (pProposal > 0) GetCtrlVal(pProposal, PROPOSAL_NUMproposalSeconds, seconds);
  return seconds;
}

double ChosenCoverage() {
  // The control holds percent and ProposeRow takes a fraction: 95 becomes 0.95. The default is
  // scaled up first because the return divides both cases.
  double percent = DEFAULT_COVERAGE * kPercent;
  if (pProposal > 0) GetCtrlVal(pProposal, PROPOSAL_NUMproposalCoverage, percent);
  return percent / kPercent;
}

std::string TextOf(const ShownProposal& shown, const TeachRow& inGrid, FeatureSet features,
                   double seconds) {
  const RowProposal& p = shown.proposal;
  const std::string gridRow = std::to_string(shown.row + 1);
  // The proposal's own text opens the window for every outcome; an outcome other than the two
  // below adds nothing to it.
  std::string text = p.text;
  if (p.outcome == ProposalOutcome::Proposed) {
    text += "\nfrom " + BasisText(seconds) + "; the spread of those records:";
    text += SpreadLines(p.statistics);
    text += "\nrow " + gridRow + " in the grid now: " + RowWords(inGrid, features);
    text += "\nTAKE writes the proposal into grid row " + gridRow +
            " (not into the sensor); SEND sends it.";
  } else if (p.outcome == ProposalOutcome::NotOneGroup) {
    text += "\neach group alone would give:";
    for (const RowProposal& cluster : p.clusters) text += "\n  " + cluster.text;
    text += "\nChoose fewer seconds, or teach each group into a row of its own.";
  }
  return text;
}

// Loads the panel once and keeps it, so the seconds and coverage controls stay as they were
// between openings. After a failure the handle is still 0 and the next opening tries again.
bool LoadWindow() {
  if (pProposal > 0) return true;
  const int panel = LoadPanel(0, kUirFile, PANELproposal);
  if (panel < 0) {
    MessagePopup("ERROR!", std::string("The proposal window is missing from the user-interface "
                                       "file ") +
                               kUirFile + ".\nReinstall the program.");
    return false;
  }
  pProposal = panel;
  return true;
}

// Beside the main window where the screen has room for it, so that the views
// and the grid stay in sight; else in the middle of the screen.
void PlaceWindow() {
  int left = 0;
  int top = 0;
  int width = 0;
  int ownWidth = 0;
  int ownHeight = 0;
  GetPanelAttribute(pPA, Attr::Left, left);
  GetPanelAttribute(pPA, Attr::Top, top);
  GetPanelAttribute(pPA, Attr::Width, width);
  GetPanelAttribute(pProposal, Attr::Width, ownWidth);
  GetPanelAttribute(pProposal, Attr::Height, ownHeight);
  // With the main window at left 0 and 1200 wide, beside is 1208; a proposal window 400 wide then
  // needs an area that reaches at least 1608. It has to fit whole into one area, so it never
  // straddles two screens here.
  const int beside = left + width + kWindowGap;
  for (const ScreenArea& a : AvailableScreenAreas()) {
    if (beside >= a.left && beside + ownWidth <= a.left + a.width && top >= a.top &&
        top + ownHeight <= a.top + a.height) {
      SetPanelPos(pProposal, top, beside);
      return;
    }
  }
  SetPanelPos(pProposal, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
}

// Needs a loaded panel, since it writes to the controls without testing the handle; both callers
// see to that.
void Propose() {
  const EditedTeach edited = EditedTeachNow();
  const RecordCloud& cloud = WindowCloud();
  const double seconds = ChosenSeconds();
  const std::vector<EvidenceRecord> records =
      seconds > 0.0 ? cloud.LastSeconds(seconds) : cloud.Records();
  ShownProposal shown;
  const int active = ActiveRow();
  // The row indexes the edited table below, so an active row outside the grid falls back to the
  // first one.
  shown.row = active >= 0 && active < kGridRows ? static_cast<std::size_t>(active) : 0;
  shown.set = edited.set;
  shown.calcMode = edited.reading.calcMode;
  const TeachRow& inGrid = edited.table[shown.row];
  shown.proposal = ProposeRow(records, shown.row, inGrid, edited.reading.features, cloud.Kinds(),
                              ChosenCoverage());
  const bool proposed = shown.proposal.outcome == ProposalOutcome::Proposed;
  windowText = TextOf(shown, inGrid, edited.reading.features, seconds);

  ResetTextBox(pProposal, PROPOSAL_TEXTBOXproposal, windowText);
  SetCtrlVal(pProposal, PROPOSAL_TEXTproposalState,
             proposed ? "row " + std::to_string(shown.row + 1) + ": not yet in the grid"
                      : std::string("no proposal"));
  // Follows each new outcome, so a refused proposal after a good one dims TAKE again.
  SetCtrlAttribute(pProposal, PROPOSAL_BTNproposalTake, Attr::Dimmed, proposed ? 0 : 1);
  const auto mode = static_cast<std::int16_t>(shown.calcMode);
  // Without a proposal the empty value clears the shape an earlier one left in the views.
  ShowProposalShape(mode, proposed ? std::optional(shown.proposal.row) : std::nullopt);
  // Comes last because the move empties shown, which the lines above still read.
  current = std::move(shown);
}

// A failed attribute read counts as not visible.
bool PanelVisible() {
  int visible = 0;
  return pProposal > 0 && GetPanelAttribute(pProposal, Attr::Visible, visible) >= 0 && visible != 0;
}

// Only hides the panel; the handle stays for the next opening. With current empty, ProposeAgain
// and TakeProposal do nothing until then.
void Close() {
  current.reset();
  ShowProposalShape(0, std::nullopt);
  if (pProposal > 0) HidePanel(pProposal);
}

}  // namespace

void OpenTeachFromCloud() {
  if (!LoadWindow()) return;
  Propose();
  // Placed only when hidden, so a window already open stays where the operator moved it. Proposing
  // before the display means it appears with its text filled in.
  if (!PanelVisible()) PlaceWindow();
  DisplayPanel(pProposal);
  SetActivePanel(pProposal);
}

// A changed control proposes nothing while the window is closed, which would otherwise draw a
// shape in the views.
void ProposeAgain() {
  if (pProposal > 0 && current) Propose();
}

bool TakeProposal() {
  if (!current || current->proposal.outcome != ProposalOutcome::Proposed) return false;
  if (current->set != paraSet) {
    // The grid shows the other set now: the proposal was made for a row of this one.
    MessagePopup("INFO!", "The proposal was made for SET" + std::to_string(current->set) +
                              ", the grid shows SET" + std::to_string(paraSet) +
                              " now.\nPropose again.");
    // The proposal is kept and the window stays open, so the operator can propose again for the
    // set now shown.
    return false;
  }
  const int gridRow = static_cast<int>(current->row) + 1;
  // Writes columns 1 to 7 and leaves GROUP and the colour as they are. Grid rows count from 1, so
  // proposal row 4 goes to grid row 5.
  ShowGridWords(gridRow, current->proposal.row, GridColumn(EXPT_TOL));
  ShowStatusLine("Row " + std::to_string(gridRow) +
                 " taken from the cloud into the teach table; SEND sends it.");
  // Empties current, so the row has to be in the grid by now.
  Close();
  RefreshOverlaps();
  return true;
}

void CancelProposal() {
  Close();
}

void DiscardTeachFromCloud() {
  current.reset();
  ShowProposalShape(0, std::nullopt);
  windowText.clear();
  if (pProposal > 0) DiscardPanel(pProposal);
  // Marks the panel as gone, so that the handle tests here skip it and a later opening loads it
  // anew.
  pProposal = 0;
}

int ProposalPanel() {
  return pProposal;
}

// Refers to the live value, which the next proposal or a close changes; a caller that needs it
// longer must copy it.
const std::optional<ShownProposal>& CurrentProposal() {
  return current;
}

std::string ProposalWindowText() {
  return current ? windowText : std::string();
}

int CC_BTNteachFromCloud(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) OpenTeachFromCloud();
  return 0;
}

int CC_PANELproposal(int, int, int event, void*, int, int) {
  // Closing the window itself takes the same way as CANCEL, so the dashed shape goes too.
  if (event == EVENT_CLOSE) CancelProposal();
  return 0;
}

int CC_NUMproposalSeconds(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) ProposeAgain();
  return 0;
}

int CC_NUMproposalCoverage(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) ProposeAgain();
  return 0;
}

int CC_BTNproposalTake(int, int, int event, void*, int, int) {
  // The result can be dropped: TakeProposal reports a changed set in a popup, and TAKE is dimmed
  // when there is no proposal.
  if (event == EVENT_COMMIT) TakeProposal();
  return 0;
}

int CC_BTNproposalCancel(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) CancelProposal();
  return 0;
}

int CC_BTNproposalAgain(int, int, int event, void*, int, int) {
  // A proposal is made from the records present at that moment; this takes in those that came
  // since, with the same seconds and coverage.
  if (event == EVENT_COMMIT) ProposeAgain();
  return 0;
}
