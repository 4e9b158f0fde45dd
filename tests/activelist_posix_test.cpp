// The list in use after changes that a test can make only on POSIX: two
// edits within one second whose stamps differ only in their nanoseconds, a
// copy that keeps the modification time it replaces (cp -p), another file of
// the same size and time renamed over it (rsync -t, tar), before a search or
// during the load, changes of its status alone (chmod, a hard link), a list
// that its owner makes unreadable and readable again, and a list replaced by
// a directory and back. A load that fails counts as no load: the next search
// tries again, each new state is said once, and the list loads as soon as it
// can be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "activelist.h"
#include "capture.h"
#include "listdir.h"

namespace telquin {
namespace {

using testing::capture;

const std::string threepeople =
    "John Smith 555.0101\n"
    "Smita Rao 555.0102\n"
    "Anne Small 555.0103\n";

// The same size, another number.
const std::string threeedited =
    "John Smith 555.0199\n"
    "Smita Rao 555.0102\n"
    "Anne Small 555.0103\n";

const std::string withzed = threepeople + "Zed Newman 555-7777\n";

// What reloadifchanged says.
std::string reload(activelist& list) {
  capture out;
  reloadifchanged(list, out.stream, false);
  return out.text();
}

// Sets the modification time of path to seconds and nanoseconds.
void setmodified(const std::string& path, time_t seconds, long nanoseconds) {
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Writes bytes as a file at path.
void writefile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Whether the time a is later than b.
bool later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Waits until a status change made now gives a file a later status change
// time than path has: the kernel stamps files from a clock that moves in
// ticks of some milliseconds, and a change within the tick of the last one
// would leave the time as it was. A file of its own in dir shows the clock.
void pastchangetime(const std::filesystem::path& dir, const std::string& path) {
  struct stat list {};
  ASSERT_EQ(stat(path.c_str(), &list), 0);
  const std::string clock = (dir / "clock").string();
  const int probe = open(clock.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(probe, 0);
  struct stat now {};
  for (int tries = 0; tries < 100000; ++tries) {
    fchmod(probe, tries % 2 == 0 ? 0640 : 0600);
    fstat(probe, &now);
    if (later(now.st_ctim, list.st_ctim)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  close(probe);
  unlink(clock.c_str());
  ASSERT_TRUE(later(now.st_ctim, list.st_ctim)) << "the clock of file times stands still";
}

class changedlist : public testing::listdirectory {
 protected:
  void loadfirst(activelist& list) {
    capture reports;
    ASSERT_EQ(list.load(reports.stream, false), loadstatus::loaded);
  }

  // Puts the edited list in place of the list at path as rsync -t, cp -p
  // and tar do: another file of the same size, given the modification time
  // of the one it replaces, renamed over it.
  void replacekeepingthetime(const std::string& path) {
    struct stat old {};
    ASSERT_EQ(stat(path.c_str(), &old), 0);
    const std::string other = (dir / "TelquinList.new").string();
    writefile(other, threeedited);
    setmodified(other, old.st_mtim.tv_sec, old.st_mtim.tv_nsec);
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  }
};

// Two edits of the same size within one second: only the nanoseconds of
// the modification time tell them apart.
TEST_F(changedlist, EditWithinTheSameSecondIsAChange) {
  const std::string path = writelist(threepeople);
  setmodified(path, 1700000000, 100);
  activelist list(path, true);
  loadfirst(list);
  writelist(threeedited);
  setmodified(path, 1700000000, 200);
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
  EXPECT_STREQ(list.tables().phone(), "555.0199");
}

// cp -p puts another list in its place with the modification time the old
// one had: only the size tells them apart.
TEST_F(changedlist, CopyThatKeepsTheTimeIsAChange) {
  const std::string path = writelist(threepeople);
  setmodified(path, 1700000000, 0);
  activelist list(path, true);
  loadfirst(list);
  writelist(withzed);
  setmodified(path, 1700000000, 0);
  EXPECT_EQ(reload(list), path + " changed: 4 people on the list\n\n");
  EXPECT_STREQ(list.tables().surname() + phonetables::slotat(3), "Newman");
}

TEST_F(changedlist, ReplacementOfTheSameSizeAndTimeIsAChange) {
  const std::string path = writelist(threepeople);
  setmodified(path, 1700000000, 0);
  activelist list(path, true);
  loadfirst(list);
  replacekeepingthetime(path);
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
  EXPECT_STREQ(list.tables().phone(), "555.0199");
  EXPECT_EQ(reload(list), "");
}

// The same, while the list is loaded: the load reads the file it opened,
// whole, and its stamp is that file's, so the next search loads the new one.
TEST_F(changedlist, ReplacementDuringTheLoadIsLoadedAtTheNextSearch) {
  const std::string path = writelist(threepeople);
  setmodified(path, 1700000000, 0);
  activelist list(path, true);
  capture reports;
  ASSERT_EQ(list.load(reports.stream, false, voice::dialogue, [&] { replacekeepingthetime(path); }),
            loadstatus::loaded);
  EXPECT_STREQ(list.tables().phone(), "555.0101") << "the list as it was opened";
  EXPECT_TRUE(list.changed());
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
  EXPECT_STREQ(list.tables().phone(), "555.0199");
  EXPECT_EQ(reload(list), "");
}

// Changes of the list's status alone, its bytes and modification time as
// they were: each loads the list again, once.
struct statuschange {
  const char* name;
  void (*make)(const std::filesystem::path& dir, const std::string& path);
};

void PrintTo(const statuschange& c, std::ostream* os) { *os << c.name; }

const statuschange statuschanges[] = {
    {"chmod", [](const std::filesystem::path&,
                 const std::string& path) { ASSERT_EQ(chmod(path.c_str(), 0640), 0); }},
    {"hardlink",
     [](const std::filesystem::path& dir, const std::string& path) {
       ASSERT_EQ(link(path.c_str(), (dir / "TelquinList.link").c_str()), 0);
     }},
    // Removed and put back unchanged before a search has seen it gone.
    {"renamedawayandback",
     [](const std::filesystem::path& dir, const std::string& path) {
       const std::string aside = (dir / "TelquinList.aside").string();
       ASSERT_EQ(std::rename(path.c_str(), aside.c_str()), 0);
       ASSERT_EQ(std::rename(aside.c_str(), path.c_str()), 0);
     }},
};

class statuschanged : public changedlist, public ::testing::WithParamInterface<statuschange> {};

TEST_P(statuschanged, loadsthelistagain) {
  const std::string path = writelist(threepeople);
  setmodified(path, 1700000000, 0);
  activelist list(path, true);
  loadfirst(list);
  pastchangetime(dir, path);
  EXPECT_EQ(reload(list), "") << "nothing has changed yet";
  GetParam().make(dir, path);
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
  EXPECT_STREQ(list.tables().phone(), "555.0101");
  EXPECT_EQ(reload(list), "");
}

INSTANTIATE_TEST_SUITE_P(changes, statuschanged, ::testing::ValuesIn(statuschanges),
                         [](const ::testing::TestParamInfo<statuschange>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(changedlist, DirectoryInItsPlaceAndBack) {
  const std::string path = writelist(threepeople);
  activelist list(path, true);
  loadfirst(list);
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  const std::string cannot =
      path + " cannot be read now: Is a directory; searching the list as loaded before\n\n";
  EXPECT_EQ(reload(list), cannot);
  EXPECT_EQ(reload(list), "") << "the same state is said once";
  EXPECT_EQ(list.tables().filled(), 3);
  std::filesystem::remove(path);
  writelist(withzed);
  EXPECT_EQ(reload(list), path + " changed: 4 people on the list\n\n");
  EXPECT_EQ(reload(list), "");
}

// The owner takes away the right to read the list and gives it back; the
// file itself does not change then, only its mode. Run as an unprivileged
// user, since root reads the file whatever its mode: as root, the steps run
// in a child that has become nobody. The three messages, joined by a 0 byte,
// come back through a pipe.
std::string unreadablethenreadable(const std::string& path) {
  activelist list(path, true);
  capture reports;
  if (list.load(reports.stream, false) != loadstatus::loaded) {
    return "the first load failed";
  }
  std::string said;
  {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    std::fputs("Zed Newman 555-7777\n", file);
    std::fclose(file);
  }
  chmod(path.c_str(), 0);
  said += reload(list) + '\0';
  said += reload(list) + '\0';
  chmod(path.c_str(), 0644);
  said += reload(list);
  if (list.tables().filled() == 4) {
    said += std::string(list.tables().firstname() + phonetables::slotat(3));
  }
  return said;
}

std::string asnobody(const std::filesystem::path& dir, const std::string& path) {
  constexpr uid_t nobody = 65534;
  chown(dir.c_str(), nobody, nobody);
  chown(path.c_str(), nobody, nobody);
  int result[2];
  if (pipe(result) != 0) {
    return "no pipe";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    if (setgid(nobody) != 0 || setuid(nobody) != 0) {
      _exit(1);
    }
    const std::string said = unreadablethenreadable(path);
    const ssize_t wrote = write(result[1], said.data(), said.size());
    _exit(wrote == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(result[1]);
  std::string said;
  char chunk[512];
  for (ssize_t got; (got = read(result[0], chunk, sizeof chunk)) > 0;) {
    said.append(chunk, static_cast<std::size_t>(got));
  }
  close(result[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed";
}

TEST_F(changedlist, UnreadableThenReadableAgain) {
  const std::string path = writelist(threepeople);
  const std::string said = geteuid() == 0 ? asnobody(dir, path) : unreadablethenreadable(path);
  EXPECT_EQ(said, path +
                      " cannot be read now: Permission denied; searching the list as loaded "
                      "before\n\n" +
                      '\0' + '\0' + path + " changed: 4 people on the list\n\n" + "Zed");
}

// The folder of the list moved away and back: the file is untouched, its
// stamp as it was when it was loaded, but a search found it gone, so the
// next one loads it again; moved away again, that is said again.
TEST_F(changedlist, FolderMovedAwayAndBackLoadsAgain) {
  const std::filesystem::path folder = dir / "office";
  const std::filesystem::path aside = dir / "aside";
  std::filesystem::create_directory(folder);
  const std::string path = (folder / "TelquinList.txt").string();
  writefile(path, threepeople);
  activelist list(path, true);
  capture reports;
  ASSERT_EQ(list.load(reports.stream, false), loadstatus::loaded);
  const filestamp loaded = stampof(path.c_str());
  const std::string gone = path +
                           " cannot be read now: No such file or directory; searching the list "
                           "as loaded before\n\n";
  std::filesystem::rename(folder, aside);
  EXPECT_EQ(reload(list), gone);
  EXPECT_EQ(reload(list), "");
  std::filesystem::rename(aside, folder);
  ASSERT_EQ(stampof(path.c_str()), loaded) << "the file is as it was";
  EXPECT_TRUE(list.changed());
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
  EXPECT_STREQ(list.tables().surname() + phonetables::slotat(2), "Small");
  EXPECT_EQ(reload(list), "");
  std::filesystem::rename(folder, aside);
  EXPECT_EQ(reload(list), gone);
}

}  // namespace
}  // namespace telquin
