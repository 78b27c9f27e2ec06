// Whole-file writing: success keeps permissions; every failure leaves the old
// file byte for byte and no temporary file behind.

#include "files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "common/unique_fd.h"
#include "files/ini_store.h"
#include "ini_test_support.h"

namespace {

// Exercises WriteFileAtomically, and Ini_WriteToFile above it, against real files and compares the
// whole folder listing afterwards, so a stray temporary file shows up as clearly as wrong bytes.
// The plain cases work in a TempDir of their own. The disk-full and read-only cases need a file
// system they can spoil, so they run their body in a forked child with a private tmpfs. That child
// cannot report to gtest: it gathers failures as text, sends them through a pipe, and a macro in
// the parent turns the text into a pass, a failure or a skip.
IniText StoreOfSize(std::size_t items, char fill) {
  IniText store = Ini_New(0);
  for (std::size_t i = 0; i < items; ++i) {
    Ini_PutString(store, "DATA", "Item " + std::to_string(i), std::string(100, fill));
  }
  return store;
}

mode_t ModeOf(const std::string& path) {
  // The struct starts zeroed, so a failed stat reports mode 0 besides the failed expectation. The
  // mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits. Since stat follows links, a link gives the mode of its target.
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(AtomicFile, WritesNewFileWithUmaskAppliedTo0644) {
  TempDir dir;
  // The umask belongs to the whole process, so it must be put back before anything can leave the
  // test. That is why the write below uses EXPECT, which goes on after a failure, and not ASSERT.
  // The expected mode is 0644 without the bits of 027, which is 0640.
  const mode_t saved = ::umask(027);
  EXPECT_EQ(WriteFileAtomically(dir.File("new.ini"), "content"), 0);
  ::umask(saved);
  EXPECT_EQ(ReadFileBytes(dir.File("new.ini")), "content");
  EXPECT_EQ(ModeOf(dir.File("new.ini")), 0640u);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"new.ini"});
}

TEST(AtomicFile, ReplacesFileAndKeepsItsModeAndOwner) {
  // The modes differ from the 0644 of a new file in both directions: 0600 is narrower, 0755 wider,
  // and 0444 has no write bit at all. A replacement that kept its creation mode would fail here.
  for (const mode_t mode : {0600u, 0755u, 0444u}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string path = dir.File("para.ini");
    // The old text is longer than the new one, so an overwrite in place without truncation would
    // leave a tail that the read below finds.
    WriteFileBytes(path, "old content that is longer than the new one");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
      // Only root may give a file away. The ids differ from root's own 0, so a replacement file
      // that was left with its creator's ownership would be noticed.
      ASSERT_EQ(::chown(path.c_str(), 1234, 1235), 0);
    }
    // A rename needs write permission on the folder, not on the file, so replacing a 0444 file
    // would work unless the writer checks the file itself. Of the three modes only 0444 has no
    // 0200 bit. Root passes such permission checks and goes on to the success path.
    if (!root && (mode & 0200) == 0) {
      EXPECT_LT(WriteFileAtomically(path, "new"), 0);  // may not be written to
      continue;
    }
    EXPECT_EQ(WriteFileAtomically(path, "new"), 0);
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(ModeOf(path), mode);
    if (root) {
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, 1234u);
      EXPECT_EQ(info.st_gid, 1235u);
    }
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"para.ini"});
  }
}

TEST(AtomicFile, PathsThatCannotBeWrittenFailAndChangeNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "settings.ini");
  // The file inside gives the folder content that must survive, which the last line of the test
  // reads back.
  WriteFileBytes(dir.File("settings.ini/inside"), "x");
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  const std::set<std::string> before = dir.Entries();

  // The paths fail for different reasons, among them a folder as target, a parent that does not
  // exist and a FIFO. A blocking open of a FIFO for writing waits for a reader, and there is none
  // here, so a writer that opened it that way would hang the test instead of returning an error.
  for (const std::string& path :
       {dir.File("settings.ini"), dir.File("missing/x.ini"), dir.File("fifo"), dir.File(""),
        dir.path().string() + "/.", std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_LT(WriteFileAtomically(path, "new"), 0);
  }
  EXPECT_EQ(dir.Entries(), before);
  EXPECT_EQ(ReadFileBytes(dir.File("settings.ini/inside")), "x");
}

// A link stays a link: the file it points to takes the bytes, and the
// temporary file is made beside that file, not beside the link.
TEST(AtomicFile, WritesThroughSymbolicLinksAndKeepsThem) {
  struct Case {
    const char* name;
    const char* link;    // the path written, a link (chain) in links/
    const char* target;  // what it points to first
    const char* file;    // the file that must take the bytes, under real/
  };
  // A leading @ marks a target that must become absolute, which is possible only once the TempDir
  // exists. Relative targets are resolved from links/, where the link lies, hence the "../". The
  // chain runs from links/settings.ini to links/second.ini and on to real/settings.ini. In the
  // dangling case real/new.ini does not exist, and the write has to create it.
  const Case cases[] = {
      {"absolute", "links/settings.ini", "@real/settings.ini", "settings.ini"},
      {"relative", "links/settings.ini", "../real/settings.ini", "settings.ini"},
      {"chain", "links/settings.ini", "second.ini", "settings.ini"},
      {"dangling", "links/settings.ini", "../real/new.ini", "new.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "links");
    std::filesystem::create_directory(dir.path() / "real");
    WriteFileBytes(dir.File("real/settings.ini"), "old");
    std::string target = c.target;
    // "@real/settings.ini" loses its first character and becomes the full path of
    // real/settings.ini inside this round's folder.
    if (target.starts_with('@')) target = dir.File(target.substr(1));
    std::filesystem::create_symlink(target, dir.path() / c.link);
    if (std::string(c.name) == "chain") {
      std::filesystem::create_symlink(dir.File("real/settings.ini"),
                                      dir.path() / "links/second.ini");
    }

    ASSERT_EQ(WriteFileAtomically(dir.File(c.link), "new"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / c.link));
    // Compares the text stored in the link, so a link that was made anew with another spelling of
    // the same target would fail too.
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() / c.link), target);
    EXPECT_EQ(ReadFileBytes(dir.File(std::string("real/") + c.file)), "new");
    EXPECT_EQ(ReadFileBytes(dir.File(c.link)), "new");
    // Only links were put into this folder. A regular file here is either a forgotten temporary
    // file or the link itself replaced by a file.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "links")) {
      EXPECT_TRUE(entry.is_symlink()) << entry.path() << " is left in the link's folder";
    }
  }
}

TEST(AtomicFile, TemporaryNamesAreNeverTheTargetsName) {
  // The accepted form is a dot, the target's name, ".tmp-" and six characters. The refused names
  // each break one part of it: the bare target, five characters instead of six, another target's
  // name, and a slash among the six.
  EXPECT_TRUE(IsAtomicTempName(".a.ini.tmp-Ab3xYz", "a.ini"));
  EXPECT_FALSE(IsAtomicTempName("a.ini", "a.ini"));
  EXPECT_FALSE(IsAtomicTempName(".a.ini.tmp-Ab3xY", "a.ini"));
  EXPECT_FALSE(IsAtomicTempName(".b.ini.tmp-Ab3xYz", "a.ini"));
  EXPECT_FALSE(IsAtomicTempName(".a.ini.tmp-Ab3/Yz", "a.ini"));
}

// A temporary file that a killed writer left beside the target goes with the
// next write of that target. What stays: the temporary files of other targets,
// names that only look alike, anything that is no regular file, a file a
// writer still holds locked and one changed a moment ago, which a writer may
// have only just made.
TEST(AtomicFile, NextWriteRemovesLeftoversOfTheSameTargetOnly) {
  // The kind decides how the entry is set up below, and removed is what the next write must do
  // with it. Folders and locked files are made old as well, so their age cannot be what keeps
  // them.
  struct Entry {
    const char* name;
    enum { kOld, kYoung, kOldLocked, kDirectory, kLinkToForeign } kind;
    bool removed;
  };
  const Entry entries[] = {
      {".VELMARpara.ini.tmp-Ab3xYz", Entry::kOld, true},
      {".VELMARpara.ini.tmp-0a9Zq1", Entry::kOld, true},
      {".VELMARpara.ini.tmp-Cd4wXy", Entry::kYoung, false},
      {".VELMARpara.ini.tmp-Ef5vWu", Entry::kOldLocked, false},
      {".VELMARpara.ini.tmp-Gh6uVt", Entry::kDirectory, false},
      {".VELMARpara.ini.tmp-Ij7tUs", Entry::kLinkToForeign, false},
      {".HardwareInfoFile.ini.tmp-Ab3xYz", Entry::kOld, false},
      {".VELMARpara.ini.tmp-Ab3xY", Entry::kOld, false},
      {".VELMARpara.ini.tmp-Ab3xYzz", Entry::kOld, false},
      {".VELMARpara.ini.tmp-Ab3x.z", Entry::kOld, false},
      {"VELMARpara.ini.tmp-Ab3xYz", Entry::kOld, false},
      {".VELMARpara.ini.tmp-Ab3xYz~", Entry::kOld, false},
      {"foreign.txt", Entry::kOld, false},
  };
  TempDir dir;
  const std::string path = dir.File("VELMARpara.ini");
  WriteFileBytes(path, "old");
  // utimensat takes the access time first and the modification time second; both are set to one
  // hour ago.
  const timespec anHourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  // Keeps the descriptors open across the write, because closing one would release its lock.
  std::vector<UniqueFd> locks;
  for (const Entry& e : entries) {
    const std::string file = dir.File(e.name);
    if (e.kind == Entry::kDirectory) {
      std::filesystem::create_directory(file);
    } else if (e.kind == Entry::kLinkToForeign) {
      std::filesystem::create_symlink("foreign.txt", file);
      // Skips the ageing step: utimensat without AT_SYMLINK_NOFOLLOW would follow the link, and
      // foreign.txt, the last entry in the table, does not exist yet.
      continue;
    } else {
      WriteFileBytes(file, "a whole file, not renamed");
    }
    if (e.kind == Entry::kOldLocked) {
      // A flock lock belongs to the open file description, so this one conflicts with a second
      // open even within the same process. That lets the test play the other writer without a
      // child. LOCK_NB turns an unexpected conflict into a failure instead of a wait.
      locks.emplace_back(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back().get(), LOCK_EX | LOCK_NB), 0);
    }
    // Comes after the file was written, because writing sets the modification time to now. Young
    // entries simply keep that time.
    if (e.kind != Entry::kYoung) {
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), anHourAgo, 0), 0);
    }
  }

  ASSERT_EQ(WriteFileAtomically(path, "new"), 0);
  EXPECT_EQ(ReadFileBytes(path), "new");
  // The target and the entries not marked removed must be the whole listing: 13 entries less 2
  // removed, plus the target, make 12 names. This also catches a temporary file left by the write
  // itself.
  std::set<std::string> expected{"VELMARpara.ini"};
  for (const Entry& e : entries) {
    if (!e.removed) expected.insert(e.name);
  }
  EXPECT_EQ(dir.Entries(), expected);
  // The link to this file matched the temporary name pattern, so this shows that its target was
  // not touched through it.
  EXPECT_EQ(ReadFileBytes(dir.File("foreign.txt")), "a whole file, not renamed");

  // The writer's own lock is gone with it: once no one holds it, the file
  // kept above is a leftover like the others.
  locks.clear();
  ASSERT_EQ(WriteFileAtomically(path, "newer"), 0);
  EXPECT_FALSE(dir.Entries().contains(".VELMARpara.ini.tmp-Ef5vWu"));
}

// A target whose name is too long to stand whole in its temporary names
// shares them with every target of the same beginning: it removes none.
TEST(AtomicFile, LongTargetNamesRemoveNoLeftovers) {
  TempDir dir;
  const std::string name = std::string(210, 'a') + ".ini";
  const std::string other = std::string(210, 'a') + ".bak";
  // Only the first 200 characters of a name go into the temporary name. Both targets begin with
  // 210 times "a", so a leftover of the .bak file looks exactly like one of the .ini file, as the
  // next line confirms.
  const std::string leftover = "." + other.substr(0, 200) + ".tmp-Ab3xYz";
  ASSERT_TRUE(IsAtomicTempName(leftover, name));
  WriteFileBytes(dir.File(leftover), "another target's");
  const timespec anHourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  // Made old on purpose: a young file would be kept for its age, and the test would prove nothing
  // about long names.
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(leftover).c_str(), anHourAgo, 0), 0);
  ASSERT_EQ(WriteFileAtomically(dir.File(name), "new"), 0);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{name, leftover}));
}

// Runs body in a child process with its own mount namespace and a fresh tmpfs
// mounted on mountPoint. The body returns what went wrong, or nothing. A
// result beginning "SKIP: " means the system did not allow the mount.
std::string InPrivateTmpfs(const std::string& mountPoint, const std::string& options,
                           const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return "pipe failed";
  }
  // Both ends get an owner before the fork, so the early return on a failed fork closes them too.
  UniqueFd readEnd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  const pid_t pid = ::fork();
  if (pid < 0) {
    return "fork failed";
  }
  if (pid == 0) {
    readEnd.reset();
    std::string message;
    const auto why = [](const char* what) {
      return std::string(what) + ": " + std::strerror(errno);
    };
    // A new mount namespace starts as a copy whose mounts may still share events with the
    // original. They are therefore made private, recursively, before the tmpfs is mounted;
    // otherwise the mount could appear outside the child. These steps need privileges, so a
    // refusal is reported as a skip.
    if (::unshare(CLONE_NEWNS) != 0) {
      message = "SKIP: " + why("no private mount namespace");
    } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      message = "SKIP: " + why("mounts cannot be made private");
    } else if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      message = "SKIP: " + why("tmpfs cannot be mounted");
    } else {
      // The body runs on the child's copy of memory, so only the returned text reaches the parent.
      // The child then leaves through _exit, which runs no destructors of the test's frames: the
      // TempDir copied by the fork must not delete the folder the parent still uses.
      message = body();
    }
    (void)!::write(writeEnd.get(), message.data(), message.size());
    ::_exit(0);
  }
  // The read below sees the end of the pipe only when no write end is open any more, and the
  // parent's own copy would keep it waiting forever.
  writeEnd.reset();
  std::string message;
  char chunk[512];
  // A result of 0 is the end of the pipe. An interrupted read is tried again, and another error
  // ends the loop with what has arrived so far.
  for (ssize_t got; (got = ::read(readEnd.get(), chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    message.append(chunk, static_cast<std::size_t>(got));
  }
  // Waiting comes after reading: a child with more text than the pipe can hold would block in
  // write, and the parent would wait for it in vain.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A crash in the body may send no text at all, which would look like success. The added words
  // make the result non-empty.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    message += " (child ended abnormally)";
  }
  return message;
}

// Collects what went wrong inside a child, where gtest cannot report.
struct ChildChecks {
  std::string failures;
  void Check(bool ok, const std::string& what) {
    // Goes on after a failure, so one run reports all broken checks. An empty string means that
    // they held, which is what the macro expects.
    if (!ok) failures += what + "; ";
  }
};

// Has to be a macro, because GTEST_SKIP returns from the function it stands in, and that must be
// the test. In a loop it ends the remaining rounds too. Braces do not protect commas from the
// preprocessor, so a comma in the body must stand inside parentheses. The prefix "SKIP: " has six
// characters, hence substr(6).
#define RUN_IN_PRIVATE_TMPFS(mountPoint, options, body)                   \
  do {                                                                    \
    const std::string result = InPrivateTmpfs(mountPoint, options, body); \
    if (result.rfind("SKIP: ", 0) == 0) {                                 \
      GTEST_SKIP() << result.substr(6);                                   \
    }                                                                     \
    EXPECT_EQ(result, "");                                                \
  } while (false)

TEST(AtomicFile, ReadOnlyDirectoryFailsAndLeavesTheOldFile) {
  TempDir dir;
  const std::string mountPoint = dir.File("mnt");
  std::filesystem::create_directory(mountPoint);
  const std::string path = mountPoint + "/settings.ini";
  RUN_IN_PRIVATE_TMPFS(mountPoint, "size=1m", [&] {
    ChildChecks c;
    const IniText oldStore = StoreOfSize(10, 'o');
    c.Check(Ini_WriteToFile(oldStore, path) == 0, "first write");
    const std::string old = ReadFileBytes(path);
    // The remount comes after the first write, which needs a writable folder. A refusal returns
    // the skip prefix, which travels through the pipe like those of the helper.
    if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return std::string("SKIP: cannot remount read-only: ") + std::strerror(errno);
    }
    const IniText newStore = StoreOfSize(20, 'n');
    c.Check(Ini_WriteToFile(newStore, path) < 0, "write into read-only directory succeeded");
    // Creating a file and replacing one are both tried, since the target's state differs between
    // them.
    c.Check(Ini_WriteToFile(newStore, mountPoint + "/other.ini") < 0, "new file succeeded");
    c.Check(ReadFileBytes(path) == old, "old file changed");
    c.Check(std::filesystem::directory_iterator(mountPoint)->path().filename() == "settings.ini" &&
                std::distance(std::filesystem::directory_iterator(mountPoint),
                              std::filesystem::directory_iterator()) == 1,
            "directory holds more than the old file");
    return c.failures;
  });
}

TEST(AtomicFile, FullFileSystemFailsAndLeavesTheOldFile) {
  // With no room at all, and with room for part of the new file.
  for (const off_t room : {off_t{0}, off_t{8192}}) {
    SCOPED_TRACE(room);
    TempDir dir;
    const std::string mountPoint = dir.File("mnt");
    std::filesystem::create_directory(mountPoint);
    const std::string path = mountPoint + "/settings.ini";
    const std::string filler = mountPoint + "/filler";
    RUN_IN_PRIVATE_TMPFS(mountPoint, "size=64k", [&] {
      ChildChecks c;
      const IniText oldStore = StoreOfSize(10, 'o');
      c.Check(Ini_WriteToFile(oldStore, path) == 0, "first write");
      const std::string old = ReadFileBytes(path);

      const UniqueFd fd(::open(filler.c_str(), O_WRONLY | O_CREAT, 0644));
      const std::string block(4096, 'f');
      off_t filled = 0;
      // Writes until the file system takes nothing more. The check of errno must follow at once,
      // before another call can change it.
      for (ssize_t n; (n = ::write(fd.get(), block.data(), block.size())) > 0;) filled += n;
      c.Check(errno == ENOSPC, "filling did not end in a full disk");
      // Gives back the wanted room from the end of the filler. If 57344 bytes went in and room is
      // 8192, the filler shrinks to 49152. The result never goes below 0.
      c.Check(::ftruncate(fd.get(), filled > room ? filled - room : 0) == 0, "truncate");

      // 300 values of 100 characters are at least 30000 bytes, more than the 8192 given back, so
      // in the second round the space runs out partway through the data.
      const IniText newStore = StoreOfSize(300, 'n');  // about 35 KB
      const int result = Ini_WriteToFile(newStore, path);
      // Demands the exact negative errno, so a failure for some other reason does not pass as a
      // full disk.
      c.Check(result == -ENOSPC, "expected no space, got " + std::to_string(result));
      c.Check(ReadFileBytes(path) == old, "old file changed");
      std::set<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(mountPoint)) {
        names.insert(entry.path().filename().string());
      }
      c.Check(names == std::set<std::string>{"settings.ini", "filler"}, "temporary file left");
      return c.failures;
    });
  }
}

TEST(AtomicFile, TargetThatIsADirectoryFailsBeforeWriting) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "settings.ini");
  const IniText store = StoreOfSize(3, 'n');
  EXPECT_EQ(Ini_WriteToFile(store, dir.File("settings.ini")), -EISDIR);
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"settings.ini"});
  // A temporary file could also have been made inside the folder, where the listing above need not
  // show it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "settings.ini"));
}

}  // namespace
