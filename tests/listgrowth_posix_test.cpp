// A regular file that grows while it loads: the list keeps exactly the
// people of the bytes it had when the load opened it, on one worker or
// several, whether it grows before the count or between the count and the
// loading. Each list ends in a way that a read past its old end would show:
// lines without words, whose records the tables keep room for, or a last
// line without a line end, which the bytes appended would go on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "capture.h"
#include "listcount.h"
#include "listdir.h"
#include "listfile.h"
#include "loader.h"
#include "loadlist.h"
#include "phonetables.h"
#include "repeated.h"
#include "stretchedload.h"

namespace telquin {
namespace {

using telquin::testing::repeated;

struct growthcase {
  const char* name;
  std::string before;  // the list when the load opens it
  std::string added;   // appended to it during the load
};

void PrintTo(const growthcase& c, std::ostream* os) { *os << c.name; }

const std::string people = repeated("Anne Small 555-0199\nZo\xC3\xAB Lindqvist 555-0198\n", 20);

const growthcase growthcases[] = {
    {"blanklinesatend", people + "\n\n\n\n", repeated("Late Comer 555-0000\n", 4)},
    {"nolinefeedatend", people + "Last One 555-0001", " More Words\nLate Comer 555-0000\n"},
    {"crlfblanksatend", people + "\r\n\r\n\r\n", "Late Comer 555-0000\r\nLate Two 555-0002\r\n"},
    {"badlinesatend", people + "Only Two\n\n\n", "Late Comer 555-0000\nOnly Two\n"},
    // More than a piece for each of several workers.
    {"severalpieces", repeated("Person Example 555-0100\n", 6000) + "\n\n\n",
     repeated("Late Comer 555-0000\n", 100)},
};

class growinglist : public testing::listdirectory,
                    public ::testing::WithParamInterface<growthcase> {
 protected:
  void append(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
  }

  // Opens the list at path, runs grow, then counts and loads it from the
  // open file on workers workers, as the load does, by the byte rules.
  static testing::loadimage loadopened(const std::string& path, int workers,
                                       const std::function<void()>& grow) {
    testing::loadimage image;
    listfile list;
    if (!list.open(path.c_str())) {
      return image;
    }
    grow();
    const countedlist counted = initialread(list, workers);
    phonetables tables(static_cast<int>(counted.lines), listencoding{});
    testing::capture reports;
    read(tablewriter(tables), list, counted, path.c_str(), reports.stream);
    image.status = loadstatus::loaded;
    image.reports = reports.text();
    image.tables = testing::describetables(tables);
    return image;
  }
};

TEST_P(growinglist, loadsthebytesthereatopen) {
  const growthcase& c = GetParam();
  const std::string path = writelist(c.before);
  const testing::loadimage old = testing::loadwith(path.c_str(), 1);
  ASSERT_EQ(old.status, loadstatus::loaded);
  const testing::loadimage oldbybytes = loadopened(path, 1, [] {});
  for (const int workers : {1, 2, 3, 7}) {
    writelist(c.before);
    testing::capture reports;
    const loadedlist loaded = loadlist(path.c_str(), reports.stream, nullptr, workers,
                                       voice::dialogue, [&] { append(path, c.added); });
    ASSERT_EQ(loaded.status, loadstatus::loaded) << workers << " workers";
    EXPECT_EQ(testing::describetables(*loaded.tables), old.tables)
        << workers << " workers, grown after the count";
    EXPECT_EQ(reports.text(), old.reports) << workers << " workers, grown after the count";

    writelist(c.before);
    const testing::loadimage grown = loadopened(path, workers, [&] { append(path, c.added); });
    EXPECT_EQ(grown.tables, oldbybytes.tables) << workers << " workers, grown before the count";
    EXPECT_EQ(grown.reports, oldbybytes.reports) << workers << " workers, grown before the count";
  }
  EXPECT_NE(testing::loadwith(path.c_str(), 1).tables, old.tables) << "the file has grown";
}

INSTANTIATE_TEST_SUITE_P(lists, growinglist, ::testing::ValuesIn(growthcases),
                         [](const ::testing::TestParamInfo<growthcase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace telquin
