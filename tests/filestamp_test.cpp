// The file stamp: an open file and its path give the same stamp while
// nothing changes (the load stamps the one, the check before a search the
// other), a missing path or a directory is no file, and every part of a
// stamp tells two stamps apart.
#include "filestamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "listdir.h"

namespace telquin {
namespace {

using filestamptest = testing::listdirectory;

TEST_F(filestamptest, OpenFileAndItsPathAgree) {
  const std::string path = writelist("John Smith 555.0101\n");
  std::FILE* open = std::fopen(path.c_str(), "rb");
  ASSERT_NE(open, nullptr);
  const filestamp opened = stampof(open);
  EXPECT_TRUE(opened.present);
  EXPECT_EQ(opened.size, 20u);
  EXPECT_EQ(opened, stampof(path.c_str()));
  std::fclose(open);
  EXPECT_EQ(opened, stampof(path.c_str())) << "reading and closing it changes nothing";
}

TEST_F(filestamptest, NoFileIsPresent) {
  EXPECT_FALSE(stampof((dir / "nosuch.txt").string().c_str()).present);
  EXPECT_FALSE(stampof(dir.string().c_str()).present);
  EXPECT_EQ(stampof((dir / "nosuch.txt").string().c_str()), filestamp{});
}

// A real change moves several parts at once, mostly; a file replaced within
// the same tick of the file system's clock differs in its number alone, one
// edited in place may differ in a time's fraction alone.
TEST_F(filestamptest, EachPartTellsStampsApart) {
  const filestamp stamp = stampof(writelist("John Smith 555.0101\n").c_str());
  ASSERT_TRUE(stamp.present);
  const std::pair<const char*, std::function<void(filestamp&)>> parts[] = {
      {"present", [](filestamp& s) { s.present = false; }},
      {"device", [](filestamp& s) { ++s.device; }},
      {"file", [](filestamp& s) { ++s.file; }},
      {"size", [](filestamp& s) { ++s.size; }},
      {"modified", [](filestamp& s) { ++s.modified; }},
      {"modifiedfraction", [](filestamp& s) { ++s.modifiedfraction; }},
      {"statuschanged", [](filestamp& s) { ++s.statuschanged; }},
      {"statuschangedfraction", [](filestamp& s) { ++s.statuschangedfraction; }},
  };
  for (const auto& [name, change] : parts) {
    filestamp other = stamp;
    change(other);
    EXPECT_FALSE(other == stamp) << name;
    EXPECT_TRUE(other != stamp) << name;
  }
}

}  // namespace
}  // namespace telquin
