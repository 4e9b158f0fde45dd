// Test support shared by the unit tests: a fresh directory per test, removed
// again afterwards, in which a test writes its list file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace telquin::testing {

class listdirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / "telquin-list-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // Writes bytes as the list file and returns its path.
  std::string writelist(const std::string& bytes) const {
    const std::filesystem::path path = dir / "TelquinList.txt";
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  std::filesystem::path dir;
};

}  // namespace telquin::testing
