#pragma once
// TEACH FROM CLOUD: a teach row proposed from the cloud's records for the
// active row of the grid and the calculation mode on the parameter page --
// the median of each feature the mode compares and the smallest tolerance
// with which the chosen share of the records falls inside the row's shape.
// The proposal is drawn in the views (dashed) and told in its window, with
// what it is based on, before anything changes. TAKE writes it into the grid
// row (FREQ .. EXPT-TOL) like an edit by hand, so that SEND sends it; the
// sensor is not touched. CANCEL takes the drawing away. Too few records, or
// records that are not one group, give no proposal: the window says why and
// nothing can be taken.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "evidence/row_proposal.h"

// Proposes for the active row and shows the proposal window.
void OpenTeachFromCloud();
// Proposes again from the cloud as it is now, with the window's choices.
void ProposeAgain();
// Writes the proposal into the grid; false when there is none to take.
bool TakeProposal();
// Closes the window and takes the drawing away.
void CancelProposal();
// At shut-down.
void DiscardTeachFromCloud();

int ProposalPanel();
// The proposal the window shows, for the grid row it was made for; none
// when the window is closed.
struct ShownProposal {
  RowProposal proposal;
  std::size_t row = 0;    // from 0
  std::uint16_t set = 0;  // paraSet when it was made
  std::uint16_t calcMode = 0;
};
const std::optional<ShownProposal>& CurrentProposal();
// What the window tells.
std::string ProposalWindowText();

int CC_BTNteachFromCloud(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int CC_PANELproposal(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CC_NUMproposalSeconds(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CC_NUMproposalCoverage(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int CC_BTNproposalTake(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int CC_BTNproposalCancel(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int CC_BTNproposalAgain(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
