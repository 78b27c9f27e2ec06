// --replay: a RUN captured against the simulated sensor with faults, played
// back as fast as the program asks, gives the very lines the live run gave;
// over TCP and over the pseudo-terminal, whole and cut short, and served by
// the simulator to a client of its own.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "common/little_endian.h"
#include "files/capture_file.h"

namespace {

// Replies lost, late, damaged, refused, behind noise and with bytes behind
// their announced end, a few of each kind in the run (the benchmark keeps to
// 1 % of the replies over a minute).
const std::vector<std::string> kFaults = {
    "drop random 1 seed 11",
    "delay 300 random 1 seed 12",
    "corrupt-data random 1 seed 13",
    "corrupt-header random 1 seed 14",
    "error 3 order 8 random 1 seed 15",
    "garbage 12 random 1 seed 16",
    "length 10 random 1 seed 17",
};
// Short enough that a lost reply costs little, shorter than a late one takes.
const std::string kTimeoutMs = "200";
constexpr int kRecords = 400;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where each block of a capture ends (a block's total length stands in its
// second word).
std::set<std::size_t> BlockEnds(const std::vector<char>& bytes) {
  const std::span u(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::set<std::size_t> ends;
  for (std::size_t at = 0; at + 8 <= u.size();) {
    const std::uint32_t length = LoadLe32(u, at + 4);
    if (length < 12) break;
    at += length;
    ends.insert(at);
  }
  return ends;
}

// The first line that differs, rather than two runs in full.
void ExpectSameLines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  EXPECT_TRUE(g == got.end() && w == want.end())
      << "line " << (g - got.begin()) + 1 << " of " << got.size() << " (" << want.size()
      << " wanted): " << (g == got.end() ? "(none)" : *g) << " instead of "
      << (w == want.end() ? "(none)" : *w);
}

class CliReplayTest : public CliTransportTest {
 protected:
  // A run that played back otherwise than it ran is looked into with what it
  // left: the captures and every output are kept where the test says.
  void TearDown() override {
    Sim("fault clear");
    if (!HasFailure()) return;
    const std::filesystem::path kept = std::filesystem::temp_directory_path() /
                                       ("velmar-cli-replay-kept-" + std::to_string(::getpid()) +
                                        "-" + std::to_string(static_cast<int>(GetParam())));
    std::error_code ec;
    std::filesystem::create_directories(kept, ec);
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
      if (e.is_regular_file()) {
        std::filesystem::copy_file(e.path(), kept / e.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
      }
    }
    ADD_FAILURE() << "captures and outputs kept in " << kept.string();
  }
  static void Keep(const std::string& name, const std::string& text) {
    std::ofstream(Path(name)) << text;
  }

  // A live RUN with faults into a capture: its lines.
  std::string CaptureRun(const std::string& capture) {
    for (const auto& rule : kFaults) Sim("fault " + rule);
    const CliResult live = Cli({"--timeout", kTimeoutMs, "--capture", capture, "run", "--format",
                                "jsonl", "--count", std::to_string(kRecords)});
    Sim("fault clear");
    EXPECT_EQ(live.status, 0) << live.err;
    // The faults are in the capture: the replay has them to play.
    std::set<FrameOutcome> outcomes;
    for (const CapturedFrame& f : ReadCapture(capture).frames) outcomes.insert(f.outcome);
    // (A late reply to RUN's one request reads as the answer to the next.
    // Whether the answer behind it comes before the program asks again is the
    // machine's business; the bytes behind a record's announced end come in
    // its write, so they are there, thrown away, whatever the load.)
    for (const FrameOutcome o : {FrameOutcome::Timeout, FrameOutcome::Stray, FrameOutcome::BadData,
                                 FrameOutcome::BadHeader, FrameOutcome::ErrorReply}) {
      EXPECT_TRUE(outcomes.contains(o)) << "no frame of outcome " << static_cast<int>(o);
    }
    EXPECT_EQ(Lines(live.out).size(), static_cast<std::size_t>(kRecords));
    return live.out;
  }
  static CliResult Replay(const std::string& capture, std::vector<std::string> command) {
    std::vector<std::string> args = {"--replay", capture, "--speed", "0", "--timeout", kTimeoutMs};
    args.insert(args.end(), command.begin(), command.end());
    return CliSuite::Cli(args);
  }
};

INSTANTIATE_TEST_SUITE_P(Cli, CliReplayTest, testing::Values(CliTransport::Tcp, CliTransport::Pty),
                         TransportName);

TEST_P(CliReplayTest, ARunPlayedBackGivesTheLiveRunsLinesByteForByte) {
  const std::string capture =
      Path("run-" + std::to_string(static_cast<int>(GetParam())) + ".pcapng");
  const std::string live = CaptureRun(capture);
  Keep("live.jsonl", live);
  const CliResult replay =
      Replay(capture, {"run", "--format", "jsonl", "--count", std::to_string(kRecords)});
  Keep("replay.jsonl", replay.out + replay.err);
  EXPECT_EQ(replay.status, 0) << replay.err;
  ExpectSameLines(Lines(replay.out), Lines(live));

  // Served by the simulator, to a client that only sees a sensor: the same
  // records (each stamped with its own arrival now), over the pseudo-terminal
  // and over TCP, where each client gets the capture from its start.
  SimProcess served({"--replay", capture, "--speed", "0"});
  ASSERT_TRUE(served.started()) << served.error();
  const auto withoutTime = [](const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    for (auto& line : lines) line.erase(line.find(",\"time\":"));
    return lines;
  };
  const std::string tcp = "127.0.0.1:" + std::to_string(served.tcpPort());
  const std::vector<std::vector<std::string>> clients = {
      {"--serial", served.ptyPath()}, {"--tcp", tcp}, {"--tcp", tcp}};
  for (std::size_t i = 0; i < clients.size(); ++i) {
    SCOPED_TRACE(clients[i][0]);
    // Each client's own capture shows what it was sent, and when.
    const std::string name = "served-" + std::to_string(i);
    std::vector<std::string> args = clients[i];
    args.insert(args.end(), {"--timeout", kTimeoutMs, "--capture", Path(name + ".pcapng"), "run",
                             "--format", "jsonl", "--count", std::to_string(kRecords)});
    const CliResult r = CliSuite::Cli(args);
    Keep(name + ".jsonl", r.out + r.err);
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectSameLines(withoutTime(r.out), withoutTime(live));
  }
}

// A capture cut at any byte plays up to its last whole frame, then says it ended.
TEST_P(CliReplayTest, ACaptureCutShortPlaysUpToItsLastWholeFrameAndSaysItEnded) {
  const std::string capture =
      Path("cut-" + std::to_string(static_cast<int>(GetParam())) + ".pcapng");
  const std::vector<std::string> live = Lines(CaptureRun(capture));
  const std::vector<char> bytes = ReadBytes(capture);
  const std::set<std::size_t> blockEnds = BlockEnds(bytes);
  std::mt19937 random(static_cast<unsigned>(bytes.size()));
  for (int i = 0; i < 3; ++i) {
    // Somewhere in the records, behind the identification; never at a
    // block's end, which would leave a whole capture, only shorter.
    std::size_t cut = bytes.size() / 4 + random() % (bytes.size() / 2);
    if (blockEnds.contains(cut)) ++cut;
    SCOPED_TRACE(cut);
    const std::string cutPath = Path("cut.pcapng");
    std::ofstream(cutPath, std::ios::binary).write(bytes.data(), static_cast<long>(cut));
    const CliResult replay = Replay(cutPath, {"run", "--format", "jsonl"});
    ExpectOneErrorLine(replay, 20,
                       "the recording has ended (cut short behind its last whole frame)");
    const std::vector<std::string> played = Lines(replay.out);
    ASSERT_GT(played.size(), 0U);
    ASSERT_LT(played.size(), live.size());
    EXPECT_TRUE(std::equal(played.begin(), played.end(), live.begin()));
  }
}

TEST_P(CliReplayTest, WhatTheCaptureCannotAnswerAndWhatWouldChangeTheSensorIsRefused) {
  const std::string capture =
      Path("ident-" + std::to_string(static_cast<int>(GetParam())) + ".pcapng");
  ASSERT_EQ(Cli({"--capture", capture, "run", "--count", "3"}).status, 0);
  const std::string file = Path("set.par");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string text;
  } cases[] = {
      {"identify", {"--replay", capture, "identify"}, 0, ""},
      {"not recorded",
       {"--replay", capture, "video"},
       20,
       "not in the recording: order 9 argument 0"},
      {"send",
       {"--replay", capture, "send", "--to", "ram", file},
       21,
       "send would change the sensor, and --replay plays a recording of one"},
      {"teach", {"--replay", capture, "teach", "--set", "0", "1"}, 21, "teach would change"},
      {"reset", {"--replay", capture, "reset", "--set", "0", "1"}, 21, "reset would change"},
      {"with --tcp",
       {"--replay", capture, "--tcp", "127.0.0.1", "identify"},
       2,
       "--replay plays a recording instead of a sensor"},
      {"with --reconnect",
       {"--replay", capture, "run", "--reconnect"},
       2,
       "a recording has no sensor to get back"},
      {"--speed alone", {"--speed", "0", "identify"}, 2, "--speed goes with --replay FILE"},
      {"no capture", {"--replay", Path("missing.pcapng"), "identify"}, 7, "cannot be played"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = CliSuite::Cli(c.args);
    if (c.status == 0) {
      EXPECT_EQ(r.status, 0) << r.err;
    } else {
      ExpectOneErrorLine(r, c.status, c.text);
    }
  }
}

}  // namespace
