// A saver killed at any moment leaves the old or the new file, never a torn one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "files/atomic_file.h"
#include "files/ini_store.h"
#include "ini_test_support.h"

namespace {

// Checks that an endless saver process, killed after a random delay, leaves one of two known
// contents at the target path. The two stores differ only in their fill letter, so a mix of both
// saves matches neither reference. One timed save sets the range of delays; then each round forks
// a child, kills it, reaps it and only then reads the file. The file carries over from one round
// to the next.
IniText LargeStore(char fill) {
  IniText store = Ini_New(0);
  for (int i = 0; i < 2000; ++i) {
    Ini_PutString(store, "TEACH-VECTOR-SET0 " + std::to_string(i % 21), "Item " + std::to_string(i),
                  std::string(120, fill));
  }
  return store;
}

TEST(AtomicCrash, KilledSaverLeavesOldOrNewFileNeverTorn) {
  using Clock = std::chrono::steady_clock;
  TempDir dir;
  const std::string name = "VELMARpara.ini";
  const std::string path = dir.File(name);
  const IniText oldStore = LargeStore('o');
  const IniText newStore = LargeStore('n');
  const std::string oldBytes = WrittenText(oldStore);
  const std::string newBytes = WrittenText(newStore);

  const auto start = Clock::now();
  ASSERT_EQ(Ini_WriteToFile(newStore, path), 0);
  const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  ASSERT_EQ(Ini_WriteToFile(oldStore, path), 0);

  std::mt19937 random(20161108);
  // The range reaches past three whole saves, so a kill can land in the first save or a later one:
  // a save timed at 1000 microseconds gives delays from 0 to 3200.
  std::uniform_int_distribution<long> delay(0, 3 * saveTime.count() + 200);
  int sawOld = 0;
  int sawNew = 0;
  int leftovers = 0;
  for (int round = 0; round < 200; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child never leaves this loop, so it cannot run on into the test's own checks; only the
      // signal ends it.
      for (bool next = true;; next = !next) {
        Ini_WriteToFile(next ? newStore : oldStore, path);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    const std::string now = ReadFileBytes(path);
    ASSERT_TRUE(now == oldBytes || now == newBytes)
        << "torn file after round " << round << ": " << now.size() << " bytes";
    (now == oldBytes ? sawOld : sawNew)++;
    for (const std::string& entry : dir.Entries()) {
      if (entry == name) {
        continue;
      }
      ASSERT_TRUE(IsAtomicTempName(entry, name)) << "stray file " << entry;
      // Removed so that the next round does not count it again.
      std::filesystem::remove(dir.path() / entry);
      ++leftovers;
    }
  }
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
  RecordProperty("leftovers", leftovers);
}

}  // namespace
