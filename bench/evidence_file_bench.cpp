// Reading a large recording as evidence: 1,000,000 of run's JSON lines (the
// lines run writes, their features drifting), then the same records as run's
// CSV, each read by ReadEvidenceFile; and, for comparison, the JSON lines
// read by nlohmann's parser alone, as a reader without run's own scanner
// would. Goal: the JSON lines in at most 2 s on one core.
//
//   evidence_file_bench [LINES]    (1,000,000 unless given)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "files/evidence_file.h"
#include "files/whole_file.h"
#include "publish/record_json.h"

namespace {

constexpr double kGoalSeconds = 2.0;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The record depends on i alone, so a run with the same line count writes the same features. Each
// field cycles with its own period: i = 7 gives hitVector 255, as each multiple of 7 does, while i
// = 8 gives 8 % 6 = 2, with freq 258 and ampl 408. Fields not set here stay zero from the braces.
EvaluationRecord Drifting(std::size_t i) {
  EvaluationRecord r{};
  r.hitVector = static_cast<std::uint16_t>(i % 7 == 0 ? 255 : i % 6);
  r.freq = static_cast<std::uint16_t>(250 + i % 97);
  r.ampl = static_cast<std::uint16_t>(400 + i % 211);
  r.area = static_cast<std::uint16_t>(i % 1024);
  r.vlen = static_cast<std::uint16_t>(500 + i % 83);
  r.expt = static_cast<std::uint16_t>(1200 + i % 600);
  return r;
}

// Runs the callable once and drops what it returns, so callers hand their result out through a
// captured reference.
template <typename Read>
double Timed(Read read) {
  const auto start = std::chrono::steady_clock::now();
  read();
  return Seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
  const auto dir = std::filesystem::temp_directory_path() / "evidence_file_bench";
  std::filesystem::create_directories(dir);
  const std::string jsonPath = (dir / "run.jsonl").string();
  const std::string csvPath = (dir / "run.csv").string();
  {
    // Both streams live only in this block: its end flushes and closes them, so the size and the
    // readers below see complete files.
    std::ofstream json(jsonPath, std::ios::binary);
    std::ofstream csv(csvPath, std::ios::binary);
    csv << "level,hit_vector,freq,ampl,area,vlen,group,result,out_state,power,expt,result_1,"
           "result_2,result_3,result_4,result_5,position_1,position_2,position_3,position_4,"
           "position_5,position_6,position_7,position_8,time\n";
    const auto start = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < lines; ++i) {
      const EvaluationRecord r = Drifting(i);
      const std::string time = MillisecondTime(start + std::chrono::milliseconds(i));
      JsonObject object = EvaluationJson(r);
      json << object.Add("time", time).Text() << '\n';
      // The columns must keep the header's order and number, 25 in all. The literal zeros stand
      // for fields Drifting leaves at zero: four before expt, then thirteen for the five results
      // and eight positions.
      csv << r.level << ',' << r.hitVector << ',' << r.freq << ',' << r.ampl << ',' << r.area << ','
          << r.vlen << ",0,0,0,0," << r.expt << ",0,0,0,0,0,0,0,0,0,0,0,0,0," << time << '\n';
    }
  }
  const auto size = std::filesystem::file_size(jsonPath);

  EvidenceFileResult fromJson;
  const double jsonSeconds = Timed([&] { fromJson = ReadEvidenceFile(jsonPath); });
  EvidenceFileResult fromCsv;
  const double csvSeconds = Timed([&] { fromCsv = ReadEvidenceFile(csvPath); });
  std::size_t parsed = 0;
  // Reading the file into memory is part of this time too.
  const double nlohmannSeconds = Timed([&] {
    std::string bytes;
    // Leaving early keeps parsed at 0, which the count check below reports as a failure.
    if (ReadWholeFile(jsonPath, &bytes) < 0) return;
    std::size_t at = 0;
    while (at < bytes.size()) {
      // Relies on every line, the last included, ending in a newline as written above.
      const std::size_t end = bytes.find('\n', at);
      // With exceptions turned off, a malformed line gives a discarded value, which is not an
      // object and so goes uncounted.
      const auto json =
          nlohmann::json::parse(bytes.begin() + static_cast<long>(at),
                                bytes.begin() + static_cast<long>(end), nullptr, false);
      parsed += json.is_object() && json.contains("hit_vector") ? 1 : 0;
      at = end + 1;
    }
  });
  std::filesystem::remove_all(dir);

  // Times are printed only when all three readers got every line; a partial read would look faster
  // than it is.
  if (!fromJson.ok || fromJson.file.records.size() != lines || !fromCsv.ok ||
      fromCsv.file.records.size() != lines || parsed != lines) {
    std::fprintf(stderr, "not every line was read: %s %s\n", fromJson.error.c_str(),
                 fromCsv.error.c_str());
    return 1;
  }
  // A missed goal is only printed; the exit status stays 0.
  std::printf("%zu JSON lines (%.0f MB): %.2f s (%.0f lines/s)  goal <= %.1f s: %s\n", lines,
              static_cast<double>(size) / 1e6, jsonSeconds, lines / jsonSeconds, kGoalSeconds,
              jsonSeconds <= kGoalSeconds ? "met" : "MISSED");
  std::printf("the same as CSV: %.2f s\n", csvSeconds);
  std::printf("nlohmann's parser alone, line by line: %.2f s\n", nlohmannSeconds);
  return 0;
}
