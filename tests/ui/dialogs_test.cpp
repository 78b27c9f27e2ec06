// Dialogs answered by the scripted responder.
#include <gtest/gtest.h>

#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Installs a responder for one test that answers with the given answer and
// keeps every request it saw; the previous responder comes back afterwards.
class DialogTest : public ::testing::Test {
 protected:
  // The lambda captures this and reads answer_ when a popup calls it, not here. A test can
  // therefore set answer_ after SetUp and change it between two popups. Each request is copied
  // into requests_ before the answer goes out.
  void SetUp() override {
    previous_ = SetDialogResponder([this](const DialogRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
  }
  // The installed lambda points at this fixture, which is destroyed after its test, so it must be
  // replaced before that happens.
  void TearDown() override { SetDialogResponder(previous_); }

  DialogAnswer answer_;
  // In call order, so back() is the request of the latest popup.
  std::vector<DialogRequest> requests_;
  DialogResponder previous_;
};

TEST_F(DialogTest, MessageShowsTitleAndText) {
  answer_.result = 7;  // whatever the responder says, a message returns 0
  EXPECT_EQ(MessagePopup("INFO!", "Max-Vector-No lowered."), 0);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].kind, DialogKind::Message);
  EXPECT_EQ(requests_[0].title, "INFO!");
  EXPECT_EQ(requests_[0].text, "Max-Vector-No lowered.");
}

TEST_F(DialogTest, ConfirmIsOneForYesOnly) {
  for (const auto& [given, expected] :
       std::initializer_list<std::pair<int, int>>{{1, 1}, {0, 0}, {-1, 0}, {2, 0}}) {
    // Only a result of exactly 1 counts as yes. Both -1 and 2 give 0, so a nonzero check in
    // ConfirmPopup would fail here.
    answer_.result = given;
    EXPECT_EQ(ConfirmPopup("Reset", "Reset all spectra?"), expected) << given;
  }
  EXPECT_EQ(requests_.back().kind, DialogKind::Confirm);
  EXPECT_EQ(requests_.back().text, "Reset all spectra?");
}

TEST_F(DialogTest, PromptCutsTheAnswerToItsLength) {
  struct Case {
    const char* typed;
    int maxLength;
    const char* expected;
  };
  // The limit is the number of bytes kept: 5 turns the eight of "abcdefgh" into "abcde", while
  // "abc" with a limit of 3 fits exactly and stays whole.
  for (const Case& c : {Case{"192.168.0.10", 20, "192.168.0.10"}, Case{"abcdefgh", 5, "abcde"},
                        Case{"", 5, ""}, Case{"abc", 3, "abc"}}) {
    answer_ = {0, c.typed};
    // Starting from "old" shows that an accepted empty answer still overwrites the response,
    // unlike a cancelled one.
    std::string response = "old";
    EXPECT_EQ(PromptPopup("Host", "Host name:", response, c.maxLength), 0);
    EXPECT_EQ(response, c.expected);
    EXPECT_EQ(requests_.back().maxLength, c.maxLength);
  }
  EXPECT_EQ(requests_.back().kind, DialogKind::Prompt);
  EXPECT_EQ(requests_.back().text, "Host name:");
}

TEST_F(DialogTest, PromptNeverSplitsACharacter) {
  answer_ = {0, "ab\xC3\xA4\xC3\xB6"};  // "abäö": 2 + 2 + 2 bytes
  std::string response;
  // A limit of 3 falls between the two bytes of the first umlaut, so the whole character is
  // dropped and 2 bytes remain. The limit of 4 below ends just after it and keeps it.
  EXPECT_EQ(PromptPopup("t", "m", response, 3), 0);
  EXPECT_EQ(response, "ab");
  EXPECT_EQ(PromptPopup("t", "m", response, 4), 0);
  EXPECT_EQ(response, "ab\xC3\xA4");
}

TEST_F(DialogTest, CancelledPromptLeavesTheResponse) {
  // The result alone decides: with -1 the text that comes along is ignored.
  answer_ = {-1, "typed anyway"};
  std::string response = "old";
  EXPECT_EQ(PromptPopup("Host", "Host name:", response, 20), -1);
  EXPECT_EQ(response, "old");
}

TEST_F(DialogTest, FileSelection) {
  const std::string existing = WriteTempFile("present.ini", "[a]\n");
  // Only a path: no file is created there, whereas the one above exists on disk. That difference
  // selects the code FileSelectPopup returns.
  const std::string fresh = TempDir() + "/new.ini";
  struct Case {
    const char* what;
    DialogAnswer answer;
    int expected;
    std::string path;
  };
  // The first two rows return the same code for different reasons: one answer is a cancel that
  // still carries a path, the other claims a file but has no path. The last row claims a new file
  // for a path that exists, and the result is corrected to existing.
  const Case cases[] = {
      {"cancelled", {VAL_NO_FILE_SELECTED, existing}, VAL_NO_FILE_SELECTED, "unchanged"},
      {"nothing chosen", {VAL_EXISTING_FILE_SELECTED, ""}, VAL_NO_FILE_SELECTED, "unchanged"},
      {"existing file",
       {VAL_EXISTING_FILE_SELECTED, existing},
       VAL_EXISTING_FILE_SELECTED,
       existing},
      {"new file", {VAL_NEW_FILE_SELECTED, fresh}, VAL_NEW_FILE_SELECTED, fresh},
      {"the file decides, not the answer",
       {VAL_NEW_FILE_SELECTED, existing},
       VAL_EXISTING_FILE_SELECTED,
       existing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer_ = c.answer;
    // A marker value, so that a row without a selection can show the path was not touched.
    std::string path = "unchanged";
    EXPECT_EQ(FileSelectPopup(TempDir(), "VELMARpara.ini", "*.ini", "Save parameters",
                              FileSelectMode::Save, path),
              c.expected);
    EXPECT_EQ(path, c.path);
  }
  // This refers to an element of requests_. The Load popup further down appends to that vector and
  // may move its elements, so r must not be read after it.
  const DialogRequest& r = requests_.back();
  EXPECT_EQ(r.kind, DialogKind::FileSelect);
  EXPECT_EQ(r.directory, TempDir());
  EXPECT_EQ(r.defaultName, "VELMARpara.ini");
  EXPECT_EQ(r.filter, "*.ini");
  EXPECT_EQ(r.title, "Save parameters");
  EXPECT_EQ(r.mode, FileSelectMode::Save);

  answer_ = {VAL_EXISTING_FILE_SELECTED, existing};
  std::string path;
  // Called without the options argument, which shows that the extension is not restricted by
  // default.
  FileSelectPopup("", "RECORD.DAT", "*.dat", "Load", FileSelectMode::Load, path);
  EXPECT_EQ(requests_.back().mode, FileSelectMode::Load);
  EXPECT_FALSE(requests_.back().options.restrictExtension);
}

// With the extension restricted a name chosen without it gets it; any other
// name stays as chosen.
TEST_F(DialogTest, RestrictedExtensionIsAppendedWhenMissing) {
  struct Case {
    std::string filter;
    std::string chosen;
    std::string path;
  };
  const std::string dir = TempDir();
  // The comparison ignores case, so "para.INI" stays. Another extension is kept and extended, not
  // replaced: "para.txt" becomes "para.txt.ini". The filters in the last two rows name no
  // extension, so nothing is appended.
  const Case cases[] = {
      {"*.ini", dir + "/para", dir + "/para.ini"},
      {"*.ini", dir + "/para.ini", dir + "/para.ini"},
      {"*.ini", dir + "/para.INI", dir + "/para.INI"},
      {"*.ini", dir + "/para.txt", dir + "/para.txt.ini"},
      {"*.*", dir + "/para", dir + "/para"},
      {"", dir + "/para", dir + "/para"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter + " " + c.chosen);
    answer_ = {VAL_NEW_FILE_SELECTED, c.chosen};
    std::string path;
    FileSelectOptions options;
    options.restrictExtension = true;
    FileSelectPopup(dir, "VELMARpara.ini", c.filter, "Save", FileSelectMode::Save, path, options);
    EXPECT_EQ(path, c.path);
    EXPECT_TRUE(requests_.back().options.restrictExtension);
  }
}

TEST(DialogResponder, ReturnsThePreviousOne) {
  int calls = 0;
  DialogResponder saved = SetDialogResponder([&calls](const DialogRequest&) {
    ++calls;
    return DialogAnswer{1, ""};
  });
  // Puts the saved responder back and receives the counting one in exchange. This happens before
  // the call below, so the global state is restored even if an assertion ends the test.
  DialogResponder mine = SetDialogResponder(saved);
  ASSERT_TRUE(mine);
  mine(DialogRequest{});
  // Exactly one call, the direct one: installing and replacing a responder does not run it.
  EXPECT_EQ(calls, 1);
}

}  // namespace
// Asked from outside to end, the program cannot wait for a person: a real
// dialog open then counts as cancelled, and so does every later one. In a
// process of its own, as the request is for good.
TEST(TerminationDeathTest, OpenAndLaterDialogsCountAsCancelled) {
  // In this style the child starts the test program afresh and runs just this test, instead of
  // continuing from a fork of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty responder lets the real dialog open, and SIGTERM arrives 300 ms later while it
  // waits. Exit code 0 needs all three popups to report a cancel, the last two without a further
  // signal. Code 1 means a wrong answer, code 2 that the dialog was still open after 5 seconds.
  EXPECT_EXIT(
      {
        SetDialogResponder({});
        DeliverCloseOnTermination(0);
        QTimer::singleShot(300, [] { std::raise(SIGTERM); });
        QTimer::singleShot(5000, [] { std::_Exit(2); });  // the dialog held on
        std::string path;
        const int chosen = FileSelectPopup("/tmp", "VELMARpara.ini", "*.ini", "Parameter-File",
                                           FileSelectMode::Load, path);
        std::string answer;
        const bool cancelled = chosen == VAL_NO_FILE_SELECTED && TerminationRequested() &&
                               ConfirmPopup("ATTENTION!", "overwrite ?") == 0 &&
                               PromptPopup("Name", "name?", answer, 10) == -1;
        std::_Exit(cancelled ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace uitest
