// The application settings file, read into and written from the real main
// window: connection tab, history list, geometry, and where the file lives.

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/connection_tab.h"
#include "app/main_window.h"
#include "common/unique_fd.h"
#include "files/audit_trail.h"
#include "files/settings_file.h"
#include "link/connection.h"
#include "model/sensor_limits.h"
#include "support/test_support.h"
#include "ui/dialogs.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so a test expecting content
// fails at its comparison.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content of the file and follows a symbolic link to its target. The stream is
// closed when the statement ends, so the text can be read at once.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sets or removes an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  // The name is kept as a pointer and must outlive the object; the callers pass string literals.
  // The old value is copied before the change, since setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // A variable that did not exist is removed again, not set to an empty string.
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value != nullptr) {
      // The 1 asks for an existing value to be overwritten. setenv copies the text, so a pointer
      // into a temporary string is enough.
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// One main window for the whole suite: loading it is the slow part, and
// FreshStart gives every test the state start-up leaves.
class SettingsFileTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Installed before start-up, so that a dialog raised while the window loads gets a default
    // answer instead of waiting for an operator.
    previous_ = SetDialogResponder([](const DialogRequest&) { return DialogAnswer{}; });
    // Start-up opens no device of this machine and reads none of its settings.
    sandbox_ = std::make_unique<ProgramSandbox>();
    // The result is kept rather than asserted here: SetUp checks it, so a failed load fails each
    // test with its reason.
    started_ = StartUp() == 0;
    // Start-up may have opened a transport; the tests change the connection
    // globals, and shut-down must close what was opened.
    openPort_ = rs232port;
  }
  static void TearDownTestSuite() {
    // Start-up's port number goes back before ShutDown uses it, and the sandbox and the dialog
    // responder stay in place until shut-down is over.
    rs232port = openPort_;
    if (started_) ShutDown();
    sandbox_.reset();
    SetDialogResponder(previous_);
  }

  void SetUp() override {
    ASSERT_TRUE(started_) << "the main window did not load";
    std::string pattern = (fs::temp_directory_path() / "settingsXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "VELMAR-Vudad.ini").string();
    // A fresh configuration folder, so no settings file of this machine's
    // user can stand in for the one under test.
    xdg_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    FreshStart();
  }
  void TearDown() override {
    // Puts the environment variable back before the folder it points into is deleted.
    xdg_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    // HWTYPE is a global that the tests write to, and the window lives on for the next test.
    HWTYPE = 0;
  }

  // What start-up leaves before the settings file is read.
  static void FreshStart() {
    // A count of -1 from index 0 clears the whole history list.
    Combo_DeleteComboItem(pConn, CONN_STRINGipAddress, 0, -1);
    // These are the globals, not the controls of the connection tab, which keep what an earlier
    // test showed until ReadIniFile fills them. The reconnect check box is not reset here either.
    comtype = COMTYPE_RS232;
    rs232port = 1;
    rs232baudrate = 4;
    szIPhostName.clear();
    szPortNum = "5000";
    HWTYPE = 0;
    // The zoom goes first, because the position and size below are meant for a window that is not
    // maximised.
    SetPanelAttribute(pPA, Attr::WindowZoom, 0);
    // Vertical comes before horizontal in both calls: this is top 20 and left 30, and the next
    // line gives height before width. The file has x before y and width before height, so the
    // order turns round between the two.
    SetPanelPos(pPA, 20, 30);
    SetPanelSize(pPA, kMainPanelHeight, kMainPanelWidth);
  }

  // Goes through a real file at path_, which stays there, so a test can write to it again and
  // compare.
  void ReadFrom(const std::string& text) {
    WriteText(path_, text);
    ReadIniFile(path_);
  }

  static std::vector<std::string> History() {
    int count = 0;
    Combo_GetComboAttribute(pConn, CONN_STRINGipAddress, ComboAttr::NumItems, &count);
    // Sized first, because each entry is then filled in place by its index.
    std::vector<std::string> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      Combo_GetValueFromIndex(pConn, CONN_STRINGipAddress, i, entries[i]);
    }
    return entries;
  }

  static int PanelInt(Attr attr) {
    // Starts at -1, so a query that stores nothing does not pass for a valid 0.
    int value = -1;
    GetPanelAttribute(pPA, attr, value);
    return value;
  }

  static std::string CtrlText(int control) {
    std::string text;
    GetCtrlVal(pConn, control, text);
    return text;
  }

  static int CtrlInt(int control) {
    int value = -1;
    GetCtrlVal(pConn, control, value);
    return value;
  }

  fs::path dir_;
  std::string path_;
  std::optional<ScopedEnv> xdg_;
  // These belong to the suite and not to one test: SetUpTestSuite fills them once, and
  // TearDownTestSuite needs them to undo what it did.
  static inline DialogResponder previous_;
  static inline bool started_ = false;
  static inline std::unique_ptr<ProgramSandbox> sandbox_;
  static inline std::uint16_t openPort_ = 1;
};

TEST_F(SettingsFileTest, FirstStartShowsDefaultsAndWritesThe20LineFile) {
  comtype = COMTYPE_TCP;  // whatever start-up had, a missing file gives the defaults
  szPortNum = "1";
  ReadIniFile(path_);
  EXPECT_EQ(comtype, COMTYPE_RS232);
  EXPECT_EQ(rs232port, 1);
  EXPECT_EQ(rs232baudrate, 4);
  EXPECT_EQ(szPortNum, "5000");
  EXPECT_EQ(szIPhostName, "");
  EXPECT_EQ(CtrlInt(CONN_DROPComType), 0);
  EXPECT_EQ(CtrlInt(CONN_NUMrs232comport), 1);
  EXPECT_EQ(CtrlInt(CONN_DROPBaudRate), 4);
  EXPECT_EQ(CtrlText(CONN_StringPortNumber), "5000");
  EXPECT_EQ(CtrlText(CONN_STRINGipAddress), "");
  EXPECT_TRUE(History().empty());

  WriteIniFile(path_);
  const std::string expected =
      "[CONNECTION]\r\n"
      "COMM TYPE = 0\r\n"
      "RS232 PORT = 1\r\n"
      "RS232 BAUDRATE = 4\r\n"
      "IP ADDRESS = \"\"\r\n"
      "PORT NUMBER = \"5000\"\r\n"
      "\r\n"
      "[IP ADDRESSES]\r\n"
      "LIST ITEMS = 0\r\n"
      "\r\n"
      "[APPLICATION]\r\n"
      "Panel max = 0\r\n"
      "Panel pos. x = " +
      std::to_string(PanelInt(Attr::Left)) +
      "\r\nPanel pos. y = " + std::to_string(PanelInt(Attr::Top)) +
      "\r\nPanel width = " + std::to_string(PanelInt(Attr::Width)) +
      "\r\nPanel height = " + std::to_string(PanelInt(Attr::Height)) +
      "\r\n"
      "\r\n"
      "[HARDWAREINFO]\r\n"
      "Hardware-Type = 0\r\n"
      "\r\n";
  EXPECT_EQ(ReadText(path_), expected);
  EXPECT_FALSE(fs::exists(dir_ / "config")) << "a writable program directory keeps the file";
}

TEST_F(SettingsFileTest, ConnectionValuesOutsideTheirRangesAreIgnored) {
  // The three numbers are expected after the read. 0, 1 and 4 are what FreshStart sets, so a row
  // that expects them for bad text shows the values left alone. The rows give the limits: type 0
  // or 1, port 1 to 256, baud rate index 0 to 4.
  struct Case {
    const char* text;
    std::uint16_t comtype, port, baud;
  };
  const Case cases[] = {
      {"COMM TYPE = 2\r\nRS232 PORT = 0\r\nRS232 BAUDRATE = 5", 0, 1, 4},
      {"COMM TYPE = -1\r\nRS232 PORT = 257\r\nRS232 BAUDRATE = -1", 0, 1, 4},
      // The connection tab offers port 256, so a saved 256 comes back.
      {"COMM TYPE = 0\r\nRS232 PORT = 256\r\nRS232 BAUDRATE = 2", 0, 256, 2},
      {"COMM TYPE = 1x\r\nRS232 PORT = \"\"\r\nRS232 BAUDRATE = 4.0", 0, 1, 4},
      {"COMM TYPE = 1\r\nRS232 PORT = 255\r\nRS232 BAUDRATE = 0", 1, 255, 0},
      {"COMM TYPE = 0\r\nRS232 PORT = 1\r\nRS232 BAUDRATE = 4", 0, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Run for each case, because a value left by the one before could otherwise pass for one just
    // read.
    FreshStart();
    ReadFrom(std::string("[CONNECTION]\r\n") + c.text + "\r\n");
    EXPECT_EQ(comtype, c.comtype);
    EXPECT_EQ(rs232port, c.port);
    EXPECT_EQ(rs232baudrate, c.baud);
    // The controls are checked as well as the globals, since the two are stored separately and a
    // read has to bring both into line.
    EXPECT_EQ(CtrlInt(CONN_DROPComType), c.comtype);
    EXPECT_EQ(CtrlInt(CONN_NUMrs232comport), c.port);
    EXPECT_EQ(CtrlInt(CONN_DROPBaudRate), c.baud);
  }

  // Section and key names are matched without regard to case and blanks.
  FreshStart();
  ReadFrom("[ connection ]\r\n  comm type   = 1\r\nrs232 port=7\r\n");
  EXPECT_EQ(comtype, COMTYPE_TCP);
  EXPECT_EQ(rs232port, 7);
}

TEST_F(SettingsFileTest, AddressAndPortTextsAreCutAndDefaulted) {
  // 300 characters are more than the address may have, and the first 259 are kept. The global and
  // the control must hold the same cut text.
  const std::string longAddress(300, 'a');
  ReadFrom("[CONNECTION]\r\nIP ADDRESS = \"" + longAddress + "\"\r\n");
  EXPECT_EQ(szIPhostName, std::string(259, 'a'));
  EXPECT_EQ(CtrlText(CONN_STRINGipAddress), std::string(259, 'a'));
  EXPECT_EQ(szPortNum, "5000");  // absent

  FreshStart();
  // An address from before the read must not survive a file without the key: it becomes empty,
  // whereas a missing port number becomes "5000".
  szIPhostName = "left over";
  ReadFrom("[CONNECTION]\r\nPORT NUMBER = \"5021\"\r\n");
  EXPECT_EQ(szIPhostName, "");  // absent
  EXPECT_EQ(szPortNum, "5021");
  EXPECT_EQ(CtrlText(CONN_StringPortNumber), "5021");
}

// The choice to reconnect automatically: off unless the file says 1, so a
// file of an earlier version, without the key, reads as off.
TEST_F(SettingsFileTest, AutoReconnectIsOnOnlyWhereTheFileSaysSo) {
  struct Case {
    const char* text;
    int on;
  };
  const Case cases[] = {
      {"[CONNECTION]\r\nAUTO RECONNECT = 1\r\n", 1},
      {"[connection]\r\nauto reconnect=1\r\n", 1},
      {"[CONNECTION]\r\nCOMM TYPE = 1\r\nPORT NUMBER = \"5000\"\r\n", 0},
      {"[CONNECTION]\r\nAUTO RECONNECT = 0\r\n", 0},
      {"[CONNECTION]\r\nAUTO RECONNECT = 2\r\n", 0},
      {"[CONNECTION]\r\nAUTO RECONNECT = 1x\r\n", 0},
      {"[APPLICATION]\r\nAUTO RECONNECT = 1\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The box starts as the opposite of what is expected, so the read has to set it in each case;
    // with 1 expected it starts at 0.
    SetCtrlVal(pConn, CONN_CHECKreconnect, 1 - c.on);
    ReadFrom(c.text);
    EXPECT_EQ(CtrlInt(CONN_CHECKreconnect), c.on);
  }
  // No file at all: off.
  SetCtrlVal(pConn, CONN_CHECKreconnect, 1);
  // The last case left its file here. Removing it makes the next call take the path of a missing
  // file.
  fs::remove(path_);
  ReadIniFile(path_);
  EXPECT_EQ(CtrlInt(CONN_CHECKreconnect), 0);

  // Written as the check box shows it, and read back so.
  SetCtrlVal(pConn, CONN_CHECKreconnect, 1);
  WriteIniFile(path_);
  // The leading key and the trailing empty line in the search text pin the new key to the last
  // place in its section.
  EXPECT_NE(ReadText(path_).find("PORT NUMBER = \"5000\"\r\nAUTO RECONNECT = 1\r\n\r\n"),
            std::string::npos)
      << ReadText(path_);
  // Cleared between writing and reading, so the 1 found below can only come from the file.
  SetCtrlVal(pConn, CONN_CHECKreconnect, 0);
  ReadIniFile(path_);
  EXPECT_EQ(CtrlInt(CONN_CHECKreconnect), 1);
  // FreshStart does not touch this box, so the test clears it for those that follow.
  SetCtrlVal(pConn, CONN_CHECKreconnect, 0);
}

// The audit log's place and rule: read (a relative file from the settings
// file's folder), kept when the window saves, and absent while at their start.
TEST_F(SettingsFileTest, TheAuditSectionIsReadAndKept) {
  auditSettings = {};
  WriteIniFile(path_);
  EXPECT_EQ(ReadText(path_).find("[AUDIT]"), std::string::npos) << ReadText(path_);
  ReadFrom(
      "[CONNECTION]\r\nCOMM TYPE = 0\r\n\r\n[AUDIT]\r\nLog file = \"logs/audit.jsonl\"\r\n"
      "Required = 1\r\n");
  EXPECT_EQ(auditSettings.logFile, (dir_ / "logs/audit.jsonl").string());
  EXPECT_TRUE(auditSettings.required);
  EXPECT_EQ(AuditLogPath(), (dir_ / "logs/audit.jsonl").string());
  WriteIniFile(path_);
  EXPECT_NE(ReadText(path_).find("[AUDIT]\r\nLog file = \"" + (dir_ / "logs/audit.jsonl").string() +
                                 "\"\r\nRequired = 1\r\n"),
            std::string::npos)
      << ReadText(path_);
  auditSettings = {};
}

TEST_F(SettingsFileTest, HistoryReadsAtMostTenAndSkipsMissingKeys) {
  // All fifteen entries are present and well formed, so it is the cap that ends the list at ten
  // and not a missing key.
  std::string text = "[IP ADDRESSES]\r\nLIST ITEMS = 15\r\n";
  for (int k = 1; k <= 15; ++k) {
    text += "IP ADDR " + std::to_string(k) + " = \"sensor-" + std::to_string(k) + "\"\r\n";
  }
  ReadFrom(text);
  std::vector<std::string> ten;
  for (int k = 1; k <= 10; ++k) ten.push_back("sensor-" + std::to_string(k));
  EXPECT_EQ(History(), ten);

  FreshStart();
  ReadFrom(
      "[IP ADDRESSES]\r\nLIST ITEMS = 3\r\nIP ADDR 1 = \"first\"\r\nIP ADDR 3 = \"third\"\r\n");
  // The gap at number 2 does not end the reading; the loop goes on to the stated count of 3.
  EXPECT_EQ(History(), (std::vector<std::string>{"first", "third"}));

  // Written back as a list of two.
  WriteIniFile(path_);
  const std::string written = ReadText(path_);
  // Entries are numbered anew from 1 and the count follows the list, so the gap in the file that
  // was read does not come back.
  EXPECT_NE(written.find("[IP ADDRESSES]\r\nLIST ITEMS = 2\r\nIP ADDR 1 = \"first\"\r\n"
                         "IP ADDR 2 = \"third\"\r\n\r\n"),
            std::string::npos)
      << written;

  // The count decides alone: text that is no number, a negative number or 0 reads nothing, even
  // though the first address is there.
  for (const char* count : {"x", "-2", "0"}) {
    FreshStart();
    ReadFrom(std::string("[IP ADDRESSES]\r\nLIST ITEMS = ") + count +
             "\r\nIP ADDR 1 = \"first\"\r\n");
    EXPECT_TRUE(History().empty()) << count;
  }
}

TEST_F(SettingsFileTest, WritingCapsTheHistoryAtTen) {
  // Put straight into the control, past the limit that reading applies, so the cap of the writer
  // is tested by itself.
  for (int i = 0; i < 12; ++i) {
    Combo_InsertComboItem(pConn, CONN_STRINGipAddress, i, "host-" + std::to_string(i + 1));
  }
  WriteIniFile(path_);
  const std::string written = ReadText(path_);
  EXPECT_NE(written.find("LIST ITEMS = 10\r\n"), std::string::npos);
  // The next section right behind host-10 shows that the first ten entries are kept and that
  // nothing follows them.
  EXPECT_NE(written.find("IP ADDR 10 = \"host-10\"\r\n\r\n[APPLICATION]"), std::string::npos)
      << written;
  EXPECT_EQ(written.find("IP ADDR 11"), std::string::npos);
}

TEST_F(SettingsFileTest, GeometryIsAppliedOnlyWhenComplete) {
  // Panel max decides first: unless it is an integer nothing is applied, and 1 maximises without
  // using the other values. For other integers the position and the size are two separate pairs,
  // each used only when both its halves are there.
  struct Case {
    const char* name;
    const char* application;
    bool maximised;
    int left, top, width, height;  // expected afterwards
  };
  // FreshStart puts the window at left 30, top 20, 820 x 548.
  const Case cases[] = {
      {"max 1: maximised, nothing else applied",
       "Panel max = 1\r\nPanel pos. x = 60\r\nPanel pos. y = 70\r\n"
       "Panel width = 700\r\nPanel height = 500",
       true, 30, 20, 820, 548},
      {"max missing: nothing applied",
       "Panel pos. x = 60\r\nPanel pos. y = 70\r\nPanel width = 700\r\nPanel height = 500", false,
       30, 20, 820, 548},
      {"max not an integer: nothing applied",
       "Panel max = yes\r\nPanel pos. x = 60\r\nPanel pos. y = 70\r\n"
       "Panel width = 700\r\nPanel height = 500",
       false, 30, 20, 820, 548},
      {"half a position: size only",
       "Panel max = 0\r\nPanel pos. x = 60\r\nPanel width = 700\r\nPanel height = 500", false, 30,
       20, 700, 500},
      {"half a size: position only",
       "Panel max = 0\r\nPanel pos. x = 60\r\nPanel pos. y = 70\r\nPanel height = 500", false, 60,
       70, 820, 548},
      {"max 0: position and size",
       "Panel max = 0\r\nPanel pos. x = 60\r\nPanel pos. y = 70\r\n"
       "Panel width = 700\r\nPanel height = 500",
       false, 60, 70, 700, 500},
      {"any other max: position and size",
       "Panel max = 2\r\nPanel pos. x = 61\r\nPanel pos. y = 71\r\n"
       "Panel width = 701\r\nPanel height = 501",
       false, 61, 71, 701, 501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStart();
    // Confirms that the starting place took effect. Without it, a row expecting nothing to be
    // applied would prove nothing.
    ASSERT_EQ(PanelInt(Attr::Left), 30);
    ASSERT_EQ(PanelInt(Attr::Top), 20);
    ReadFrom(std::string("[APPLICATION]\r\n") + c.application + "\r\n");
    EXPECT_EQ(PanelInt(Attr::WindowZoom), c.maximised ? 1 : 0);
    if (c.maximised) continue;  // the platform decides a maximised window's size
    EXPECT_EQ(PanelInt(Attr::Left), c.left);
    EXPECT_EQ(PanelInt(Attr::Top), c.top);
    EXPECT_EQ(PanelInt(Attr::Width), c.width);
    EXPECT_EQ(PanelInt(Attr::Height), c.height);
  }
}

TEST(WindowPlace, UsableOnlyMostlyOnAScreenAtAUsableSize) {
  // The fields are left, top, width and height, in that order, which is not the order of
  // SetPanelPos and SetPanelSize.
  const std::vector<ScreenArea> one = {{0, 0, 1280, 1024}};
  // Two screens side by side, the right one lower and smaller.
  const std::vector<ScreenArea> two = {{0, 0, 1280, 1024}, {1280, 200, 1024, 768}};
  struct Case {
    const char* name;
    ScreenArea place;
    bool onOne, onTwo;
  };
  // A window 820 wide at left -410 still shows 410, exactly half, and passes; at 1000 just 280
  // remain on a 1280 screen and it fails. A top edge above the screen fails however much is
  // visible. The y of -31073 is 99999 wrapped to 16 bits, and 2147483000 + 2000 no longer fits a
  // 32-bit int.
  const Case cases[] = {
      {"the default place", {30, 20, 820, 548}, true, true},
      {"a whole screen", {0, 0, 1280, 1024}, true, true},
      {"off to the right", {3000, 100, 820, 548}, false, false},
      {"y wrapped", {100, -31073, 820, 548}, false, false},
      {"far below", {100, 99999, 820, 548}, false, false},
      {"half off the left edge", {-410, 100, 820, 548}, true, true},
      {"more than half off the right", {1000, 100, 820, 548}, false, false},
      {"title bar above the screen", {100, -20, 820, 548}, false, false},
      {"on the second screen", {1500, 300, 820, 548}, false, true},
      {"above the second screen's top", {1500, 100, 820, 548}, false, false},
      {"huge", {0, 0, 99999, 99999}, false, false},
      {"tiny", {100, 100, 10, 10}, false, false},
      {"just usable", {100, 100, kMinUsableWidth, kMinUsableHeight}, true, true},
      {"at the 32-bit corner", {2147483000, 2147483000, 2000, 2000}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same place is judged against both layouts; those with different answers lie on the
    // second screen, whose top is at 200.
    EXPECT_EQ(WindowPlaceUsable(c.place, one), c.onOne);
    EXPECT_EQ(WindowPlaceUsable(c.place, two), c.onTwo);
  }
  // With an empty list no place can be confirmed, so even the default one is refused.
  EXPECT_FALSE(WindowPlaceUsable({30, 20, 820, 548}, {})) << "no screen known";
}

// A saved place off every screen, or of no usable size, is not applied: the
// window stays where it was loaded. Nor is such a place saved.
TEST_F(SettingsFileTest, AnOffScreenOrHugeGeometryIsNeitherAppliedNorSaved) {
  const std::vector<ScreenArea> screens = AvailableScreenAreas();
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_FALSE(screens.empty());
  const ScreenArea& screen = screens.front();
  const int right = screen.left + screen.width;
  const int below = screen.top + screen.height;
  struct Case {
    std::string name;
    int x, y, width, height;
  };
  const std::vector<Case> cases = {
      {"right of the screen", right + 100, 20, 700, 500},
      {"below the screen", 30, below + 100, 700, 500},
      {"y that wraps in 16 bits", 30, 99999, 700, 500},
      {"negative", -5000, -5000, 700, 500},
      {"huge", 0, 0, 99999, 99999},
      {"tiny", 30, 20, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshStart();
    // Panel max is 0 and both pairs are complete, so the place itself is the one reason left for
    // not applying it.
    ReadFrom("[APPLICATION]\r\nPanel max = 0\r\nPanel pos. x = " + std::to_string(c.x) +
             "\r\nPanel pos. y = " + std::to_string(c.y) + "\r\nPanel width = " +
             std::to_string(c.width) + "\r\nPanel height = " + std::to_string(c.height) + "\r\n");
    EXPECT_EQ(PanelInt(Attr::Left), 30);
    EXPECT_EQ(PanelInt(Attr::Top), 20);
    EXPECT_EQ(PanelInt(Attr::Width), kMainPanelWidth);
    EXPECT_EQ(PanelInt(Attr::Height), kMainPanelHeight);

    // The window put there all the same (another screen gone, say): close
    // keeps no place, and the next start uses the default.
    SetPanelPos(pPA, c.y, c.x);
    SetPanelSize(pPA, c.height, c.width);
    WriteIniFile(path_);
    const std::string written = ReadText(path_);
    // Panel max followed at once by the empty line means that all four geometry keys are left out.
    // Reading such a file back finds no complete pair and moves nothing.
    EXPECT_NE(written.find("[APPLICATION]\r\nPanel max = 0\r\n\r\n"), std::string::npos) << written;
  }
}

TEST_F(SettingsFileTest, WritingTakesTheConnectionTabAndTheWindowAsTheyAre) {
  SetCtrlVal(pConn, CONN_DROPComType, 1);
  SetCtrlVal(pConn, CONN_NUMrs232comport, 7);
  SetCtrlVal(pConn, CONN_DROPBaudRate, 2);
  // Holds a quotation mark and a backslash, the characters the file has to escape. They are
  // written with a backslash in front, and reading must give back the plain text.
  SetCtrlVal(pConn, CONN_STRINGipAddress, "sensor \"7\"\\line");
  SetCtrlVal(pConn, CONN_StringPortNumber, "5001");
  // Top 44 and left 55, then height 600 and width 900. The four differ, so a mix-up of x with y or
  // of width with height shows in the file.
  SetPanelPos(pPA, 44, 55);
  SetPanelSize(pPA, 600, 900);
  HWTYPE = 3;
  WriteIniFile(path_);

  // The test set just the controls, so these globals show that writing also takes the tab's values
  // into them.
  EXPECT_EQ(comtype, COMTYPE_TCP);
  EXPECT_EQ(rs232port, 7);
  EXPECT_EQ(rs232baudrate, 2);
  EXPECT_EQ(szIPhostName, "sensor \"7\"\\line");
  EXPECT_EQ(szPortNum, "5001");
  const std::string written = ReadText(path_);
  EXPECT_NE(written.find("[CONNECTION]\r\nCOMM TYPE = 1\r\nRS232 PORT = 7\r\nRS232 BAUDRATE = 2\r\n"
                         "IP ADDRESS = \"sensor \\\"7\\\"\\\\line\"\r\nPORT NUMBER = \"5001\"\r\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("Panel max = 0\r\nPanel pos. x = 55\r\nPanel pos. y = 44\r\n"
                         "Panel width = 900\r\nPanel height = 600\r\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("[HARDWAREINFO]\r\nHardware-Type = 3\r\n"), std::string::npos);

  // Read back at the next start, the same values come back; the stored
  // hardware type is not taken.
  FreshStart();
  // FreshStart has put all of these back to defaults, so what is found below comes from the file.
  ReadIniFile(path_);
  EXPECT_EQ(comtype, COMTYPE_TCP);
  EXPECT_EQ(rs232port, 7);
  EXPECT_EQ(rs232baudrate, 2);
  EXPECT_EQ(szIPhostName, "sensor \"7\"\\line");
  EXPECT_EQ(szPortNum, "5001");
  EXPECT_EQ(CtrlText(CONN_STRINGipAddress), "sensor \"7\"\\line");
  EXPECT_EQ(PanelInt(Attr::Left), 55);
  EXPECT_EQ(PanelInt(Attr::Top), 44);
  EXPECT_EQ(PanelInt(Attr::Width), 900);
  EXPECT_EQ(PanelInt(Attr::Height), 600);
  // The file holds 3, but the type stays at the 0 that FreshStart set.
  EXPECT_EQ(HWTYPE, 0);

  // Only hardware types 1 to 3 are kept.
  for (std::uint16_t type : {0, 4, 7}) {
    // The type 3 was written unchanged above; 0, 4 and 7 lie outside the range and are written as
    // 0.
    HWTYPE = type;
    WriteIniFile(path_);
    EXPECT_NE(ReadText(path_).find("Hardware-Type = 0\r\n"), std::string::npos) << type;
  }
}

TEST_F(SettingsFileTest, MaximisedWindowIsWrittenWithPanelMax1AndReopensMaximised) {
  SetPanelAttribute(pPA, Attr::WindowZoom, 1);
  WriteIniFile(path_);
  EXPECT_NE(ReadText(path_).find("Panel max = 1\r\n"), std::string::npos);
  FreshStart();
  // Shows that FreshStart did end the zoom, so the 1 below is the work of the read.
  ASSERT_EQ(PanelInt(Attr::WindowZoom), 0);
  ReadIniFile(path_);
  EXPECT_EQ(PanelInt(Attr::WindowZoom), 1);
}

// Makes a file one that this process cannot write: read-only for a user,
// immutable for root (who writes read-only files). Undone when it goes.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    // The file must exist already. The result is kept and not reported here, so the caller has to
    // ask made() before relying on the protection.
    made_ = ::geteuid() == 0 ? SetImmutable(true) : ::chmod(path_.c_str(), 0444) == 0;
  }
  // An immutable file cannot be deleted, not even by root, so the flag has to go before the folder
  // is cleaned up. The mode set by chmod can stay, as deleting depends on the folder's
  // permissions.
  ~ReadOnlyFile() {
    if (made_ && ::geteuid() == 0) SetImmutable(false);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool made() const { return made_; }
  // What the system says to a write.
  static std::string Reason() {
    // The two protections fail with different errors: EPERM for an immutable file and EACCES for
    // missing write permission.
    return ::geteuid() == 0 ? "Operation not permitted" : "Permission denied";
  }

 private:
  bool SetImmutable(bool on) const {
    // Read access is enough to change the flags, and this also allows a second opening once the
    // file is immutable. The descriptor is closed when the function returns.
    const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    if (!fd.valid() || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
    // The flags are read first and written back with one bit changed, so the others the file has
    // are kept.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
  }
  std::string path_;
  bool made_ = false;
};

// ACCEPT SETTINGS with a settings file that cannot be written tells the
// operator why, keeps the connection page, and leaves the file as it was; a
// symbolic link is written through and stays a link.
TEST_F(SettingsFileTest, AcceptSettingsTellsAFailedSave) {
  const std::string earlier = "[CONNECTION]\r\nPORT NUMBER = \"1111\"\r\n";
  // In a folder of its own, so that path_ can be a link to it without the two sharing a place.
  const fs::path real = dir_ / "real" / "settings.ini";
  struct Case {
    const char* name;
    // Sets up the file system for the case. The text "skip" is a third answer besides a reason and
    // none: the case cannot be made on this machine.
    std::function<std::optional<std::string>()> prepare;  // the reason expected, or none
  };
  // Held outside the cases, because the file must stay protected after prepare returns, until the
  // save has been tried.
  std::unique_ptr<ReadOnlyFile> readOnly;
  const Case cases[] = {
      {"read-only file",
       [&]() -> std::optional<std::string> {
         WriteText(path_, earlier);
         readOnly = std::make_unique<ReadOnlyFile>(path_);
         if (!readOnly->made()) return "skip";
         return ReadOnlyFile::Reason();
       }},
      {"the path a folder",
       [&]() -> std::optional<std::string> {
         // An empty folder stands where the file should be, which blocks the save without any
         // permissions being involved.
         fs::create_directory(path_);
         return "Is a directory";
       }},
      {"symbolic link",
       [&]() -> std::optional<std::string> {
         fs::create_directories(real.parent_path());
         WriteText(real, earlier);
         fs::create_symlink(real, path_);
         return std::nullopt;
       }},
  };
  // The handler called below gets no path, so the one it saves to is put here.
  appini_pathname = path_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Clears the file, folder or link of the previous case. For a link this removes the link and
    // not its target.
    fs::remove_all(path_, ec);
    FreshStart();
    const std::optional<std::string> reason = c.prepare();
    // An optional without a value does not equal "skip", so the case that expects success goes on.
    if (reason == "skip") {
      // Root writes read-only files; a file system without the immutable
      // flag leaves no way to make one it cannot write.
      std::fprintf(stderr, "note: no read-only file can be made here; case left out\n");
      continue;
    }
    ResetTextBox(pConn, CONN_TEXTBOXconnLog, "");
    // A marker: a successful save must leave it, and a failed one must replace it.
    SetCtrlVal(pPA, PANEL_TEXTstatus, "before");
    SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
    // Unlike the 1111 already in the file, so the file shows whether the save went through.
    SetCtrlVal(pConn, CONN_StringPortNumber, "2222");

    CC_CBTNAcceptComSetting(pConn, CONN_CBTNAcceptComSetting, EVENT_COMMIT, nullptr, 0, 0);

    std::string status, log;
    GetCtrlVal(pPA, PANEL_TEXTstatus, status);
    GetCtrlVal(pConn, CONN_TEXTBOXconnLog, log);
    int page = -1;
    GetActiveTabPage(pPA, PANEL_TABmain, &page);
    if (reason) {
      const std::string told = "Settings not saved to \"" + path_ + "\": " + *reason;
      EXPECT_EQ(status, told);
      // The log has the same message as the status line plus a line end, and nothing else, so it
      // is told once.
      EXPECT_EQ(log, told + "\n");
      EXPECT_EQ(page, TABMAIN_PAGE_CONN) << "the page with the log stays";
      // Concerns the read-only file. In the other failing case the path is a folder, which the
      // check below covers.
      if (fs::is_regular_file(path_)) {
        EXPECT_EQ(ReadText(path_), earlier);
      }
      if (fs::is_directory(path_)) {
        // Nothing may be left inside the folder either, such as a half-written temporary file.
        EXPECT_TRUE(fs::is_empty(path_));
      }
    } else {
      EXPECT_EQ(status, "before");
      EXPECT_EQ(log, "");
      EXPECT_EQ(page, TABMAIN_PAGE_PARA1);
      // A save that put a new file in the link's place would fail here, since is_symlink looks at
      // the path itself and does not follow it. The new port must have reached the target.
      EXPECT_TRUE(fs::is_symlink(path_));
      EXPECT_NE(ReadText(real).find("PORT NUMBER = \"2222\""), std::string::npos);
    }
    // The protection has to end here, before the next case deletes the file.
    readOnly.reset();
  }
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_PARA1);
}

TEST(SettingsFallbackDir, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* dir;
  };
  // XDG_CONFIG_HOME counts only as an absolute path: unset, empty or relative, it gives way to
  // .config under the home folder. A relative or unset home then leaves no folder, shown by the
  // empty string. A slash at the end is not doubled.
  const Case cases[] = {
      {"/cfg", "/home/op", "/cfg/velmar-vudad"},
      {"/cfg/", "/home/op", "/cfg/velmar-vudad"},
      {nullptr, "/home/op", "/home/op/.config/velmar-vudad"},
      {"", "/home/op", "/home/op/.config/velmar-vudad"},
      {"relative/cfg", "/home/op", "/home/op/.config/velmar-vudad"},
      {nullptr, "relative", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsFallbackDir(c.xdg, c.home), c.dir)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST_F(SettingsFileTest, UnwritableProgramDirMovesTheFileToTheConfigFolder) {
  // A program directory that is a regular file takes no files, even for root.
  WriteText(dir_ / "program", "not a directory");
  const std::string programPath = (dir_ / "program" / "VELMAR-Vudad.ini").string();
  const fs::path config = dir_ / "config" / "velmar-vudad";
  const fs::path moved = config / "VELMAR-Vudad.ini";
  // Nothing has been written yet, so the program's own path is still the answer, although no file
  // can be made there.
  EXPECT_EQ(SettingsFilePath(programPath, config.string()), programPath);

  SetCtrlVal(pConn, CONN_DROPComType, 1);
  SetCtrlVal(pConn, CONN_StringPortNumber, "6000");
  WriteIniFile(programPath);
  ASSERT_TRUE(fs::exists(moved));
  // The folder is made for its owner alone, mode 0700.
  EXPECT_EQ(fs::status(config).permissions() & fs::perms::all, fs::perms::owner_all);
  // The same question as before the write now has another answer, because the file exists in the
  // config folder.
  EXPECT_EQ(SettingsFilePath(programPath, config.string()), moved.string());

  FreshStart();
  ReadIniFile(programPath);
  EXPECT_EQ(comtype, COMTYPE_TCP);
  EXPECT_EQ(szPortNum, "6000");

  // Once moved, the settings stay there: a program file that appears later
  // is neither read nor written, so reading and writing never part ways.
  WriteText(dir_ / "writable.ini", "[CONNECTION]\r\nPORT NUMBER = \"7000\"\r\n");
  const fs::path writable = dir_ / "writable.ini";
  // This path lies directly in the test's folder, which can be written, so the program directory
  // itself no longer forces the move.
  const std::string programFile = (dir_ / "VELMAR-Vudad.ini").string();
  fs::copy_file(writable, programFile);
  FreshStart();
  ReadIniFile(programFile);
  // 6000 comes from the moved file; the 7000 beside the program is passed over.
  EXPECT_EQ(szPortNum, "6000");
  SetCtrlVal(pConn, CONN_StringPortNumber, "6001");
  WriteIniFile(programFile);
  EXPECT_NE(ReadText(moved).find("PORT NUMBER = \"6001\""), std::string::npos);
  // The counterpart to the check above: the write went to the moved file and left this one as it
  // was.
  EXPECT_NE(ReadText(programFile).find("PORT NUMBER = \"7000\""), std::string::npos);
}

// Only a folder that takes no files moves the settings: a write that fails for
// another reason (here the name is taken by a folder) leaves them where they are.
TEST_F(SettingsFileTest, OtherWriteFailuresDoNotMoveTheSettings) {
  const fs::path programPath = dir_ / "VELMAR-Vudad.ini";
  // The folder around it takes files; it is just the name that is in use.
  fs::create_directory(programPath);
  const fs::path config = dir_ / "config" / "velmar-vudad";
  WriteIniFile(programPath.string());
  EXPECT_FALSE(fs::exists(config / "VELMAR-Vudad.ini"));
  EXPECT_TRUE(fs::is_directory(programPath));
}

TEST_F(SettingsFileTest, NoUsableFolderAtAllWritesNothingAndKeepsRunning) {
  // These two go out of scope at the end of the body, before TearDown resets xdg_. The variable is
  // thus put back in reverse order, first to the test's folder and then to its value from before.
  ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv noHome("HOME", nullptr);
  WriteText(dir_ / "program", "not a directory");
  const std::string programPath = (dir_ / "program" / "VELMAR-Vudad.ini").string();
  WriteIniFile(programPath);
  FreshStart();
  // Set after FreshStart, so the default found below shows that the read ran and fell back.
  comtype = COMTYPE_TCP;
  ReadIniFile(programPath);
  EXPECT_EQ(comtype, COMTYPE_RS232);  // nothing to read: the defaults
  // The regular file in the way must not have been replaced by the attempt to write below it.
  EXPECT_EQ(ReadText(dir_ / "program"), "not a directory");
}

}  // namespace
