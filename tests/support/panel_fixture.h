#pragma once
// The window's panels loaded as the program loads them, the program's
// callbacks bound, the parameter model at its start values, every dialog
// answered from a script; and, for the tests that talk to a sensor, the
// simulated sensor connected over TCP.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/parameter_set.h"
#include "model/teach_table.h"
#include "support/loop_steps.h"
#include "support/sim_process.h"
#include "ui/dialogs.h"

class PanelTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The next dialog gets this answer; a dialog without one fails the test.
  void Answer(int result, std::string value = {});
  const std::vector<DialogRequest>& dialogs() const { return dialogs_; }
  void ForgetDialogs() { dialogs_.clear(); }

  static std::string StatusLine();
  static std::string ConnLog();
  static int CtrlInt(int panel, int control);
  static double CtrlDouble(int panel, int control);
  static int CtrlDimmed(int panel, int control);
  static std::string CtrlLabel(int panel, int control);
  static double GridCell(int column, int row);
  static int GridDimmed(int column, int row);

  // A click as the operator makes it: mouse down, then the commit.
  static void Click(int panel, int control);
  // A switch or radio button flipped to value, with its value-changed event.
  static void Flip(int panel, int control, int value);

  // A folder of its own for the files a test writes, removed afterwards.
  std::string tempDir_;

 private:
  DialogResponder previous_;
  std::deque<DialogAnswer> answers_;
  std::vector<DialogRequest> dialogs_;
};

class SimTest : public PanelTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static std::string Sim(const std::string& command);
  // The simulator's copy of record 0..3 (sets, then tables) in RAM or EEPROM, as hex.
  static std::string SimRecord(bool eeprom, int which);
  static void SetSimRecord(bool eeprom, int which, const std::string& hex);
  // The orders received since the test began: "2:1 2:3".
  static std::string SimLog();
  // Arranges that the second request with this order meets the fault: the
  // first reply is held back a moment, and the fault is armed meanwhile.
  void FaultSecondRequest(int order, const std::string& fault);

  static std::unique_ptr<SimProcess> sim_;

 private:
  std::unique_ptr<StepWhen> armSecond_;
};

std::string Hex(const std::uint8_t* bytes, std::size_t n);
template <typename Bytes>
std::string Hex(const Bytes& bytes) {
  return Hex(bytes.data(), bytes.size());
}

// A set within every range, each word distinct from the defaults, and a
// table whose rows differ from each other, rows beyond 21 included.
ParameterSet SampleSet();
TeachTable SampleTable(std::uint16_t seed);
