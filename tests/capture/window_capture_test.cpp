// The window's captures against the simulated sensor: the frame log's
// CAPTURE... button, and the connection page's folder that keeps a capture
// of every connection, the oldest giving way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/capture_control.h"
#include "app/frame_log_window.h"
#include "files/capture_file.h"
#include "files/capture_folder.h"
#include "files/settings_file.h"
#include "support/connect_fixture.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

namespace fs = std::filesystem;

// Drops the notes and keeps file order, so that entries can be matched by index with the frame
// log's records and frames[0] is the first frame that went over the line.
std::vector<CapturedFrame> WireFrames(const CaptureContents& read) {
  std::vector<CapturedFrame> frames;
  for (const CapturedFrame& f : read.frames) {
    if (f.kind != CapturedKind::Note) frames.push_back(f);
  }
  return frames;
}

// Takes only names that IsCaptureFileName accepts, so the operator's notes.txt is not counted. The
// sort gives a fixed order, as directory_iterator promises none.
std::vector<fs::path> CapturesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (IsCaptureFileName(entry.path().filename().string())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Fills the file with plain 'x', which is no capture: a test using it can rely on the file's name
// and size only. The temporary stream closes at the end of the statement, so the full size is on
// disk before the next step.
void MakeFile(const fs::path& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

class WindowCaptureTest : public ConnectTest {
 protected:
  // Captures are dropped first, while what ConnectTest set up still stands. gtest also comes here
  // after a failed ASSERT, which can leave a capture running.
  void TearDown() override {
    DiscardCaptures();
    ConnectTest::TearDown();
  }

  static std::string Text(int panel, int control) {
    std::string text;
    GetCtrlVal(panel, control, text);
    return text;
  }
};

TEST_F(WindowCaptureTest, TheCaptureButtonCapturesWhatTheFrameLogShows) {
  StartConnectedBy(SimTransport::Tcp);
  OpenFrameLog();
  ASSERT_GT(FrameLogPanel(), 0);
  EXPECT_EQ(Text(FrameLogPanel(), FRAMELOG_BTNlogCapture), "CAPTURE...");

  const std::string path = (dir_ / "line.pcapng").string();
  std::vector<DialogRequest> asked;
  // SetDialogResponder hands back the responder it replaces, kept here to be put back. The lambda
  // holds asked and path by reference, so it must not stay installed beyond this test.
  const DialogResponder fixture = SetDialogResponder([&](const DialogRequest& r) {
    asked.push_back(r);
    return DialogAnswer{VAL_NEW_FILE_SELECTED, path};
  });
  Click(FrameLogPanel(), FRAMELOG_BTNlogCapture);
  // Put back before the first ASSERT: a failing ASSERT returns from the test at once and would
  // leave a responder that refers to locals already gone.
  SetDialogResponder(fixture);
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].mode, FileSelectMode::Save);
  EXPECT_EQ(asked[0].filter, "*.pcapng");
  ASSERT_TRUE(CaptureFileRunning());
  EXPECT_EQ(Text(FrameLogPanel(), FRAMELOG_BTNlogCapture), "STOP CAPTURE");
  EXPECT_NE(Text(FrameLogPanel(), FRAMELOG_TEXTframeCount).find("capturing to " + path),
            std::string::npos);

  const FrameLog& log = *ShownFrameLog();
  // Read once the capture is running. End() is one past the last record, so the click's frames are
  // before up to after - 1: with 12 and 16 they would be records 12 to 15, four frames.
  const std::uint64_t before = log.End();
  Click(pPA, PANEL_BTNGet);
  const std::uint64_t after = log.End();
  ASSERT_GT(after, before);
  Click(FrameLogPanel(), FRAMELOG_BTNlogCapture);  // stops
  EXPECT_FALSE(CaptureFileRunning());
  EXPECT_EQ(Text(FrameLogPanel(), FRAMELOG_BTNlogCapture), "CAPTURE...");

  const CaptureContents read = ReadCapture(path);
  ASSERT_TRUE(read.readable) << read.error;
  EXPECT_FALSE(read.cut);
  EXPECT_EQ(read.header.lineKind, "tcp");
  EXPECT_EQ(read.header.lineSettings, "127.0.0.1:" + std::to_string(sim_->tcpPort()));
  // rfind with position 0 matches at the very start only, so this checks the prefix and leaves the
  // text after it open.
  EXPECT_EQ(read.header.program.rfind("VELMAR-Vudad ", 0), 0U) << read.header.program;
  // The sensor was identified before the capture began: the capture says who it is.
  EXPECT_NE(read.identity.find("sensor.serial=1234"), std::string::npos) << read.identity;
  const std::vector<CapturedFrame> frames = WireFrames(read);
  // Has to be an ASSERT, since the loop below indexes frames by n - before and would run past the
  // end of a shorter capture.
  ASSERT_EQ(frames.size(), after - before);
  for (std::uint64_t n = before; n < after; ++n) {
    const FrameRecord& kept = *log.Find(n);
    const CapturedFrame& captured = frames[n - before];
    EXPECT_EQ(captured.kind,
              kept.direction == FrameDirection::Sent ? CapturedKind::Sent : CapturedKind::Received);
    EXPECT_EQ(captured.outcome, kept.outcome);
    // Only the first kept.size entries of the record's buffer belong to the frame, so the
    // comparison stops there.
    EXPECT_EQ(captured.bytes,
              std::vector<std::uint8_t>(kept.bytes.begin(), kept.bytes.begin() + kept.size));
  }
}

TEST_F(WindowCaptureTest, TheFolderKeepsACaptureOfEveryConnectionTheOldestGivingWay) {
  StartProgram();
  const fs::path folder = dir_ / "captures";
  fs::create_directories(folder);
  // Two older captures of 600 kB each and a file of the operator's own.
  MakeFile(folder / "capture-20200101-000000-000.pcapng", 600'000);
  MakeFile(folder / "capture-20200101-000001-000.pcapng", 600'000);
  MakeFile(folder / "notes.txt", 2'000'000);
  SetCtrlVal(pConn, CONN_CHECKcaptureKeep, 1);
  SetCtrlVal(pConn, CONN_STRINGcaptureFolder, folder.string());
  // The two older captures make 1,200,000 bytes, over the limit; with one gone, 600,000 are left
  // and the small new captures fit. notes.txt alone is larger than the limit, so it must not count
  // towards it.
  SetCtrlVal(pConn, CONN_NUMcaptureLimit, 1.0);  // MB

  ConnectOverTcp();
  const std::string first = ConnectionCapturePath();
  ASSERT_FALSE(first.empty()) << Log();
  ConnectOverTcp();
  const std::string second = ConnectionCapturePath();
  ASSERT_FALSE(second.empty()) << Log();
  EXPECT_NE(first, second);
  // Disconnecting ends the second capture, so both files are complete when they are read below and
  // neither may be reported as cut.
  Click(pConn, CONN_CBTNDisconnect);
  EXPECT_EQ(ConnectionCapturePath(), "");

  // The oldest gave way so that the folder's captures fit the megabyte.
  EXPECT_FALSE(fs::exists(folder / "capture-20200101-000000-000.pcapng"));
  EXPECT_TRUE(fs::exists(folder / "capture-20200101-000001-000.pcapng"));
  EXPECT_EQ(fs::file_size(folder / "notes.txt"), 2'000'000U);
  const std::vector<fs::path> kept = CapturesIn(folder);
  // The younger of the two made-up captures and one for each of the two connections.
  ASSERT_EQ(kept.size(), 3U);
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    const CaptureContents read = ReadCapture(path);
    ASSERT_TRUE(read.readable) << read.error;
    EXPECT_FALSE(read.cut);
    EXPECT_NE(read.identity.find("sensor.serial=1234"), std::string::npos) << read.identity;
    const std::vector<CapturedFrame> frames = WireFrames(read);
    // Each connection from its first frame on: the echo.
    ASSERT_GE(frames.size(), 2U);
    EXPECT_EQ(frames[0].kind, CapturedKind::Sent);
    ASSERT_GE(frames[0].bytes.size(), 2U);
    EXPECT_EQ(frames[0].bytes[1], 5);
  }

  // The page's choice is kept in the settings file.
  ASSERT_EQ(WriteIniFile(settingsFile_.string()).result, 0);
  std::ifstream in(settingsFile_);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[CAPTURE]"), std::string::npos) << text;
  EXPECT_NE(text.find("Keep = 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Limit MB = 1"), std::string::npos) << text;
  // Cleared after the file was written, so that the 1 found below can only have come from reading
  // the file back.
  SetCtrlVal(pConn, CONN_CHECKcaptureKeep, 0);
  ReadIniFile(settingsFile_.string());
  EXPECT_EQ(Text(pConn, CONN_STRINGcaptureFolder), folder.string());
  int keep = 0;
  GetCtrlVal(pConn, CONN_CHECKcaptureKeep, keep);
  EXPECT_EQ(keep, 1);
}

}  // namespace
