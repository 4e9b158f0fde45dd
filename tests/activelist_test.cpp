// The list in use: loading, the change check before a search, and what
// stays when the file has gone and when it comes back; and the messages for
// a list that cannot be read.
#include "activelist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "capture.h"
#include "listdir.h"

namespace telquin {
namespace {

using testing::capture;

const std::string threepeople =
    "John Smith 555.0101\n"
    "Smita Rao 555.0102\n"
    "Anne Small 555.0103\n";

class activelisttest : public testing::listdirectory {
 protected:
  // Loads the list at path, which must succeed.
  void loadfirst(activelist& list) {
    capture reports;
    ASSERT_EQ(list.load(reports.stream, false), loadstatus::loaded);
    ASSERT_EQ(reports.text(), "");
  }

  // What reloadifchanged says.
  static std::string reload(activelist& list) {
    capture out;
    reloadifchanged(list, out.stream, false);
    return out.text();
  }
};

TEST_F(activelisttest, UnchangedListIsNotLoadedAgain) {
  activelist list(writelist(threepeople), true);
  loadfirst(list);
  const phonetables* loaded = &list.tables();
  EXPECT_FALSE(list.changed());
  EXPECT_EQ(reload(list), "");
  EXPECT_EQ(&list.tables(), loaded);
}

TEST_F(activelisttest, ChangedListIsLoadedIntoNewTables) {
  const std::string path = writelist(threepeople);
  activelist list(path, true);
  loadfirst(list);
  writelist(threepeople + "Sam Smart 555.0104\n");
  EXPECT_TRUE(list.changed());
  EXPECT_EQ(reload(list), path + " changed: 4 people on the list\n\n");
  ASSERT_EQ(list.tables().filled(), 4);
  EXPECT_STREQ(list.tables().firstname() + phonetables::slotat(3), "Sam");
  EXPECT_FALSE(list.changed());
  writelist("Ada Lovegood 020\n");
  EXPECT_EQ(reload(list), path + " changed: 1 person on the list\n\n");
}

// An edit that keeps the size (a digit of a number changed) shows in the
// modification time.
TEST_F(activelisttest, EditOfTheSameSizeIsAChange) {
  const std::string path = writelist(threepeople);
  activelist list(path, true);
  loadfirst(list);
  const auto loadedtime = std::filesystem::last_write_time(path);
  writelist("John Smith 555.0199\nSmita Rao 555.0102\nAnne Small 555.0103\n");
  std::filesystem::last_write_time(path, loadedtime + std::chrono::seconds(1));
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
  EXPECT_STREQ(list.tables().phone(), "555.0199");
}

// The list goes: the tables loaded before stay in use, and that is said
// once, not before every search.
TEST_F(activelisttest, VanishedListKeepsTheTablesInUse) {
  const std::string path = writelist(threepeople);
  activelist list(path, false);
  loadfirst(list);
  const phonetables* loaded = &list.tables();
  std::filesystem::remove(path);
  EXPECT_EQ(reload(list), path +
                              " cannot be read now: No such file or directory; searching the "
                              "list as loaded before\n\n");
  EXPECT_EQ(&list.tables(), loaded);
  EXPECT_EQ(list.tables().filled(), 3);
  EXPECT_STREQ(list.tables().surname() + phonetables::slotat(2), "Small");
  EXPECT_EQ(reload(list), "");
  writelist(threepeople);
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
}

// The list moved away and put back as it was, byte for byte and with its
// times: missing at one search, it is loaded again at the next, as a list
// that was gone is.
TEST_F(activelisttest, ListRemovedAndPutBackUnchangedIsLoadedAgain) {
  const std::string path = writelist(threepeople);
  activelist list(path, true);
  loadfirst(list);
  const std::filesystem::path aside = dir / "TelquinList.aside";
  std::filesystem::rename(path, aside);
  EXPECT_EQ(reload(list), path +
                              " cannot be read now: No such file or directory; searching the "
                              "list as loaded before\n\n");
  std::filesystem::rename(aside, path);
  EXPECT_TRUE(list.changed());
  EXPECT_EQ(reload(list), path + " changed: 3 people on the list\n\n");
  EXPECT_FALSE(list.changed());
  EXPECT_EQ(reload(list), "");
}

// The problem reports of a list loaded again come before its line.
TEST_F(activelisttest, ReloadReportsTheProblemsOfTheNewList) {
  const std::string path = writelist(threepeople);
  activelist list(path, true);
  loadfirst(list);
  writelist("John Smith\n");
  EXPECT_EQ(reload(list), path +
                              " line 1: expected first name, surname and phone number, found 2 "
                              "words\n\n" +
                              path + " changed: 1 person on the list\n\n");
}

TEST_F(activelisttest, MissingListMessages) {
  const std::string path = (dir / "nosuch.txt").string();
  activelist named(path, true);
  capture reports;
  EXPECT_EQ(named.load(reports.stream, false), loadstatus::unreadable);
  EXPECT_FALSE(named.hastables());
  EXPECT_EQ(failuretext(voice::dialogue, named.unreadabletext(false)),
            "***Phone number list " + path + " cannot be read: No such file or directory***");
  EXPECT_EQ(failuretext(voice::command, named.unreadabletext(false)),
            "telquin: Phone number list " + path + " cannot be read: No such file or directory");
  activelist fallback(path, false);
  EXPECT_EQ(fallback.load(reports.stream, false), loadstatus::unreadable);
  EXPECT_EQ(failuretext(voice::dialogue, fallback.unreadabletext(false)),
            "***TelquinList phone number list is missing***");
  EXPECT_EQ(failuretext(voice::command, fallback.unreadabletext(false)),
            "telquin: TelquinList phone number list is missing");
  EXPECT_EQ(reports.text(), "");
}

}  // namespace
}  // namespace telquin
