// How the list file is read from what is not a plain file that stays as it
// is: a regular file that grows while it is read ends at the size it had
// when it was opened; a FIFO is read once, whole, and read again from
// memory; a device that never ends is no list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "listdir.h"
#include "listfile.h"
#include "stretches.h"

namespace telquin {
namespace {

// The text of the open list as the count and the load read it, in one
// stretch.
std::string text(const listfile& list) {
  std::string bytes;
  readstretch(list, splitlist(list, 1).front(),
              [&](const unsigned char* p, const unsigned char* end) {
                bytes.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
              });
  return bytes;
}

// More than one piece, so that the border between two is crossed.
std::string longlist() {
  std::string bytes;
  for (int person = 0; bytes.size() < 3 * piecesize / 2; ++person) {
    bytes += "Person" + std::to_string(person) + " Example 555-" + std::to_string(person) + "\n";
  }
  return bytes;
}

using readonce = testing::listdirectory;

TEST_F(readonce, GrowingFileEndsAtItsSizeWhenOpened) {
  const std::string bytes = longlist();
  const std::string path = writelist(bytes);
  listfile list;
  ASSERT_TRUE(list.open(path.c_str()));
  EXPECT_FALSE(list.held());
  {
    std::FILE* more = std::fopen(path.c_str(), "ab");
    std::fputs("Late Comer 555-0000\n", more);
    std::fclose(more);
  }
  EXPECT_EQ(text(list), bytes);
}

TEST_F(readonce, FifoIsReadOnceAndHeld) {
  const std::string path = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string bytes = "\xEF\xBB\xBF" + longlist();
  std::thread writer([&] {
    std::FILE* fifo = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), fifo);
    std::fclose(fifo);
  });
  listfile list;
  const bool opened = list.open(path.c_str());
  writer.join();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(list.held());
  EXPECT_TRUE(list.hasbom());
  EXPECT_EQ(text(list), bytes.substr(3));
  EXPECT_EQ(text(list), bytes.substr(3)) << "read again from memory";
}

TEST(listfile, EndlessDeviceIsNoList) {
  listfile list;
  EXPECT_FALSE(list.open("/dev/zero"));
  EXPECT_TRUE(list.endless());
}

TEST(listfile, EmptyDeviceIsAnEmptyList) {
  listfile list;
  ASSERT_TRUE(list.open("/dev/null"));
  EXPECT_TRUE(list.held());
  EXPECT_EQ(text(list), "");
}

}  // namespace
}  // namespace telquin
