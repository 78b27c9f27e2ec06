// Programs run side by side: each one's status, signal and output kept apart,
// one that dies or cannot start costing only its own place, and never more
// at a time than asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/child_runs.h"

namespace {

ChildRun Shell(const std::string& script) {
  return {{"/bin/sh", "-c", script}};
}

TEST(ChildRuns, KeepsEachRunsEndAndOutputApart) {
  const std::vector<ChildRun> runs = {
      Shell("echo out; echo err >&2; exit 0"),
      Shell("echo why >&2; exit 5"),
      Shell("kill -KILL $$"),
      {{"/nonexistent/program"}},
      Shell("head -c 100000 /dev/zero"),
      Shell("exec 1>&- 2>&-; exit 3"),
  };
  const std::vector<ChildEnd> ends = RunChildren(runs, 2);
  ASSERT_EQ(ends.size(), runs.size());
  EXPECT_EQ(ends[0].status, 0);
  EXPECT_EQ(ends[0].out, "out\n");
  EXPECT_EQ(ends[0].err, "err\n");
  EXPECT_EQ(ends[1].status, 5);
  EXPECT_EQ(ends[1].err, "why\n");
  EXPECT_EQ(ends[2].status, -1);
  EXPECT_EQ(ends[2].signal, SIGKILL);
  EXPECT_EQ(ends[3].status, kChildNotStarted);
  EXPECT_EQ(ends[3].err, std::string(kChildStartFailure) + "/nonexistent/program\n");
  // Output beyond the limit is taken in and passed over, so the run ends.
  EXPECT_EQ(ends[4].status, 0);
  EXPECT_EQ(ends[4].out.size(), kChildOutputLimit);
  EXPECT_EQ(ends[5].status, 3);
}

TEST(ChildRuns, RunsNoMoreAtATimeThanAsked) {
  // Each run takes a slot of its own (a folder only one can make) and holds
  // it while the others try theirs: two at a time never find all busy, and
  // the third one's try would fail if it ran beside them.
  const auto dir =
      std::filesystem::temp_directory_path() / ("child_runs_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string take = "cd " + dir.string() +
                           " && if mkdir a 2>/dev/null; then s=a; elif mkdir b 2>/dev/null;"
                           " then s=b; else echo all slots taken >&2; exit 9; fi;"
                           " sleep 0.05; rmdir $s";
  const std::vector<ChildRun> runs(8, Shell(take));
  const std::vector<ChildEnd> ends = RunChildren(runs, 2);
  for (const ChildEnd& end : ends) EXPECT_EQ(end.status, 0) << end.err;
  std::filesystem::remove_all(dir);
}

}  // namespace
