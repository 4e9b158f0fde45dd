// Replays every file of the fuzz corpus (fuzz/corpus/list and
// fuzz/corpus/search) through the bodies of the fuzz targets, built with
// whatever compiler builds the tests, so that an input which once found a
// fault stays in the suite. A file is one case, named after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "targets.h"

namespace telquin::fuzz {
namespace {

using targetbody = outcome (*)(const std::uint8_t*, std::size_t, const char*, bool);

struct corpusfile {
  std::string kind;  // the target: list or search
  std::filesystem::path path;
};

// A case shows as its target and file name, as in "list/crlf": the default
// printer would show the object's bytes, heap addresses among them, which
// change from run to run.
void PrintTo(const corpusfile& file, std::ostream* os) {
  *os << file.kind << '/' << file.path.filename().string();
}

std::vector<corpusfile> corpusfiles() {
  std::vector<corpusfile> files;
  for (const char* kind : {"list", "search"}) {
    const std::filesystem::path directory =
        std::filesystem::path(TELQUIN_SOURCE_DIR) / "fuzz" / "corpus" / kind;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (entry.is_regular_file()) {
        files.push_back({kind, entry.path()});
      }
    }
  }
  std::sort(files.begin(), files.end(),
            [](const corpusfile& a, const corpusfile& b) { return a.path < b.path; });
  return files;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class corpus : public ::testing::TestWithParam<corpusfile> {};

TEST_P(corpus, givesthesameastheplainmethod) {
  const corpusfile& file = GetParam();
  const targetbody body = file.kind == "list" ? listtarget : searchtarget;
  const std::string scratch = ::testing::TempDir() + "telquin_corpus_" + file.kind + "_" +
                              file.path.filename().string() + ".txt";
  const std::string bytes = contents(file.path);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());

  const outcome result = body(data, bytes.size(), scratch.c_str(), true);  // every worker count
  EXPECT_EQ(result.problem, "");
  std::remove(scratch.c_str());
}

std::string casename(const ::testing::TestParamInfo<corpusfile>& info) {
  std::string name = info.param.kind + "_" + info.param.path.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(fuzz, corpus, ::testing::ValuesIn(corpusfiles()), casename);

}  // namespace
}  // namespace telquin::fuzz
