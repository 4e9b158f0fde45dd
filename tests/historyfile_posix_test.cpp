// The history file: what it keeps of earlier lines and fresh ones, its
// privacy (modes, no symbolic link followed), and two programs that save at
// once, taking turns under the lock, losing no line.
#include "historyfile_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "listdir.h"

namespace telquin {
namespace {

using lines = std::vector<std::string>;

struct mergecase {
  const char* name;
  lines earlier;
  lines fresh;
  std::size_t limit;
  lines kept;
};

class mergedhistorytest : public ::testing::TestWithParam<mergecase> {};

TEST_P(mergedhistorytest, KeepsWhatTheFileKeeps) {
  const mergecase& c = GetParam();
  EXPECT_EQ(mergedhistory(c.earlier, c.fresh, c.limit), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    history, mergedhistorytest,
    ::testing::Values(
        mergecase{"appended", {"smith", "jones"}, {"okafor"}, 10, {"smith", "jones", "okafor"}},
        mergecase{"repeatacrossjoin",
                  {"smith", "jones"},
                  {"jones", "smith"},
                  10,
                  {"smith", "jones", "smith"}},
        mergecase{"repeatinfresh", {}, {"a", "a", "b", "a"}, 10, {"a", "b", "a"}},
        mergecase{"emptydropped", {"", "a"}, {"", "b", ""}, 10, {"a", "b"}},
        mergecase{"newestkept", {"a", "b", "c"}, {"d", "e"}, 3, {"c", "d", "e"}},
        mergecase{"spacesandbytes",
                  {"mary jane"},
                  {"Ren\xc3\xa9", " x "},
                  10,
                  {"mary jane", "Ren\xc3\xa9", " x "}}),
    [](const ::testing::TestParamInfo<mergecase>& param) { return std::string(param.param.name); });

class historyfiletest : public testing::listdirectory {
 protected:
  std::string path() const { return (dir / "history").string(); }

  std::string contents(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static mode_t modeof(const std::string& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
  }
};

TEST_F(historyfiletest, MissingFileIsEmptyAndNoProblem) {
  std::string problem;
  EXPECT_TRUE(readhistory(path(), problem).empty());
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(std::filesystem::exists(path())) << "reading makes no file";
}

TEST_F(historyfiletest, SavedLinesComeBackNewestLastInAPrivateFile) {
  std::string problem;
  ASSERT_TRUE(appendhistory(path(), {"smith", "mary j"}, problem)) << problem;
  ASSERT_TRUE(appendhistory(path(), {"mary j", "okafor"}, problem)) << problem;
  EXPECT_EQ(contents(path()), "smith\nmary j\nokafor\n");
  EXPECT_EQ(readhistory(path(), problem), (lines{"smith", "mary j", "okafor"}));
  EXPECT_EQ(problem, "");
  EXPECT_EQ(modeof(path()), 0600u);
  EXPECT_EQ(modeof(path() + ".lock"), 0600u);
  // Nothing but the file and its lock is left beside it.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
}

TEST_F(historyfiletest, MissingFoldersAreMadePrivate) {
  const std::string nested = (dir / "state" / "telquin" / "history").string();
  std::string problem;
  ASSERT_TRUE(appendhistory(nested, {"smith"}, problem)) << problem;
  EXPECT_EQ(modeof((dir / "state").string()), 0700u);
  EXPECT_EQ(modeof((dir / "state" / "telquin").string()), 0700u);
  EXPECT_EQ(modeof(nested), 0600u);
}

TEST_F(historyfiletest, KeepsTheNewestThousandLines) {
  lines many;
  for (int i = 0; i < 1500; ++i) {
    many.push_back("name" + std::to_string(i));
  }
  std::string problem;
  ASSERT_TRUE(appendhistory(path(), many, problem)) << problem;
  const lines kept = readhistory(path(), problem);
  ASSERT_EQ(kept.size(), historyfilelines);
  EXPECT_EQ(kept.front(), "name500");
  EXPECT_EQ(kept.back(), "name1499");
}

// A link at the history's path (to a file the user owns, say) is neither
// read nor written through, nor replaced: the link and its target stay.
TEST_F(historyfiletest, SymbolicLinkIsLeftAlone) {
  const std::string target = (dir / "target").string();
  { std::ofstream(target) << "secret\n"; }
  std::filesystem::create_symlink(target, path());
  std::string problem;
  EXPECT_TRUE(readhistory(path(), problem).empty());
  EXPECT_NE(problem.find("cannot read history file"), std::string::npos) << problem;
  problem.clear();
  EXPECT_FALSE(appendhistory(path(), {"smith"}, problem));
  EXPECT_NE(problem, "");
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  EXPECT_EQ(contents(target), "secret\n");
}

// A path that cannot hold a file (its folder is a file) is a problem told,
// and nothing is made.
TEST_F(historyfiletest, UnwritablePathIsAProblemNotAFile) {
  { std::ofstream(dir / "plain") << "x\n"; }
  const std::string beneath = (dir / "plain" / "history").string();
  std::string problem;
  EXPECT_FALSE(appendhistory(beneath, {"smith"}, problem));
  EXPECT_NE(problem.find("cannot write history file " + beneath), std::string::npos) << problem;
  problem.clear();
  EXPECT_TRUE(readhistory(beneath, problem).empty());
  EXPECT_NE(problem.find("cannot read history file"), std::string::npos) << problem;
  EXPECT_EQ(contents((dir / "plain").string()), "x\n");
}

// Two programs save at once: while this test holds the lock, a child's save
// waits; another save's line is written meanwhile, as another program would
// have written it under the lock. Once the lock is let go, the child reads
// the file again and adds its line after it: both lines are kept.
TEST_F(historyfiletest, SaveUnderTheLockReadsTheFileAgain) {
  std::string problem;
  ASSERT_TRUE(appendhistory(path(), {"first"}, problem)) << problem;
  const int lock = ::open((path() + ".lock").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string childproblem;
    ::_exit(appendhistory(path(), {"child"}, childproblem) ? 0 : 1);
  }
  ::usleep(200 * 1000);
  EXPECT_EQ(contents(path()), "first\n") << "the child waits for the lock";
  { std::ofstream(path(), std::ios::app) << "other\n"; }
  ASSERT_EQ(::flock(lock, LOCK_UN), 0);
  ::close(lock);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(contents(path()), "first\nother\nchild\n");
}

TEST_F(historyfiletest, ManySavesAtOnceLoseNoLine) {
  constexpr int savers = 8;
  std::vector<pid_t> children;
  for (int i = 0; i < savers; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string problem;
      bool saved = true;
      for (int j = 0; j < 5; ++j) {
        saved = appendhistory(path(), {"saver" + std::to_string(i) + "-" + std::to_string(j)},
                              problem) &&
                saved;
      }
      ::_exit(saved ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string problem;
  const lines kept = readhistory(path(), problem);
  EXPECT_EQ(kept.size(), static_cast<std::size_t>(savers * 5));
  for (int i = 0; i < savers; ++i) {
    // Each saver's lines in its own order.
    std::size_t last = 0;
    for (int j = 0; j < 5; ++j) {
      const auto at = std::find(kept.begin(), kept.end(),
                                "saver" + std::to_string(i) + "-" + std::to_string(j));
      ASSERT_NE(at, kept.end());
      const auto place = static_cast<std::size_t>(at - kept.begin());
      EXPECT_TRUE(j == 0 || place > last);
      last = place;
    }
  }
}

}  // namespace
}  // namespace telquin
