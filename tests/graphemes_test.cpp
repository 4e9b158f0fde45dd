// The grapheme cluster break rule: every line of the database's own
// auxiliary/GraphemeBreakTest.txt (of the version the tables are made from)
// walked forward and back, and a table of names in several scripts, emoji,
// flags and bytes that are not UTF-8.
#include "graphemes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "unicodetables.h"
#include "utf8.h"

namespace {

// The clusters of text, walked forward from 0, and walked back from its end
// (then put in order again).
std::vector<std::string> clustersforward(const std::string& text) {
  std::vector<std::string> clusters;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = telquin::nextclusterend(text.data(), text.size(), at);
    if (end <= at) {
      ADD_FAILURE() << "no progress at " << at;
      break;
    }
    clusters.push_back(text.substr(at, end - at));
    at = end;
  }
  return clusters;
}

std::vector<std::string> clustersback(const std::string& text) {
  std::vector<std::string> clusters;
  std::size_t at = text.size();
  while (at > 0) {
    const std::size_t start = telquin::previousclusterstart(text.data(), text.size(), at);
    if (start >= at) {
      ADD_FAILURE() << "no progress at " << at;
      break;
    }
    clusters.insert(clusters.begin(), text.substr(start, at - start));
    at = start;
  }
  return clusters;
}

struct clustercase {
  const char* name;
  std::vector<std::string> clusters;
};

// Each case's text is its clusters joined.
void expectclusters(const clustercase& c) {
  std::string text;
  for (const auto& cluster : c.clusters) {
    text += cluster;
  }
  EXPECT_EQ(clustersforward(text), c.clusters) << c.name << ", forward";
  EXPECT_EQ(clustersback(text), c.clusters) << c.name << ", back";
}

TEST(graphemes, clustersofrealtext) {
  const clustercase cases[] = {
      // ศรีสุดา: the vowel signs above and below are Extend; SARA AA is a
      // letter of its own.
      {"Thai",
       {"\xE0\xB8\xA8", "\xE0\xB8\xA3\xE0\xB8\xB5", "\xE0\xB8\xAA\xE0\xB8\xB8", "\xE0\xB8\x94",
        "\xE0\xB8\xB2"}},
      // مُحَمَّد: each harakah (and the shadda) stays with its letter.
      {"Arabic with harakat",
       {"\xD9\x85\xD9\x8F", "\xD8\xAD\xD9\x8E", "\xD9\x85\xD9\x91\xD9\x8E", "\xD8\xAF"}},
      {"NFD José", {"J", "o", "s", "e\xCC\x81"}},
      // Conjoining jamo L V T, a syllable LVT, L before a syllable LV, LV
      // before a trailing T.
      {"Hangul",
       {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xEA\xB8\x80", "\xE1\x84\x80\xEA\xB0\x80",
        "\xEA\xB0\x80\xE1\x86\xA8"}},
      {"CJK", {"\xE6\x97\xA5", "\xE6\x9C\xAC", "\xE8\xAA\x9E"}},
      // Man, woman and girl joined by ZWJ; a thumb with a skin tone.
      {"emoji",
       {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}},
      // A ZWJ after a letter joins it, but does not join the emoji after it.
      {"ZWJ after a letter", {"a\xE2\x80\x8D", "\xF0\x9F\x91\xA7"}},
      // FI, JP, and a regional indicator left over.
      {"flags",
       {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xAE", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",
        "\xF0\x9F\x87\xAB"}},
      {"CR LF", {"a", "\r\n", "\n", "\r", "b"}},
      // A stray byte, a character cut short, a surrogate's bytes, an overlong
      // form: each byte alone, and a combining mark after one is a cluster too.
      {"invalid bytes",
       {"a", "\xFF", "b", "\xE2", "\x82", "\xCC\x81", "\xED", "\xA0", "\x80", "\xC0", "\xAF",
        "e\xCC\x81", "\xCC"}},
  };
  for (const auto& c : cases) {
    expectclusters(c);
  }
}

// दिव्या: the virama joins व and य into one cluster only by the
// Indic_Conjunct_Break rule, which a database before 15.1 does not have.
TEST(graphemes, indicconjunct) {
  const std::string di = "\xE0\xA4\xA6\xE0\xA4\xBF";
  const std::string va = "\xE0\xA4\xB5\xE0\xA5\x8D";
  const std::string ya = "\xE0\xA4\xAF\xE0\xA4\xBE";
  if (telquin::unicodedata::hasconjunctbreak) {
    expectclusters({"Devanagari", {di, va + ya}});
  } else {
    expectclusters({"Devanagari", {di, va, ya}});
  }
}

TEST(graphemes, offsetsattheends) {
  const std::string text = "ab";
  EXPECT_EQ(telquin::nextclusterend(text.data(), text.size(), 2), 2u);
  EXPECT_EQ(telquin::nextclusterend(text.data(), text.size(), 5), 2u);
  EXPECT_EQ(telquin::previousclusterstart(text.data(), text.size(), 0), 0u);
  EXPECT_EQ(telquin::previousclusterstart(text.data(), text.size(), 5), 1u);
  EXPECT_EQ(telquin::nextclusterend(nullptr, 0, 0), 0u);
  EXPECT_EQ(telquin::previousclusterstart(nullptr, 0, 0), 0u);
}

#if !defined(_WIN32)
void appendutf8(std::uint32_t c, std::string& out) {
  unsigned char bytes[4];
  const std::size_t length = telquin::encodeutf8(c, bytes);
  out.append(reinterpret_cast<const char*>(bytes), length);
}

// One line of the test file: "÷ 0020 × 0308 ÷" and a comment, as text and
// the offsets of its breaks.
struct breakline {
  std::string text;
  std::vector<std::size_t> breaks;
};

bool parseline(const std::string& line, breakline& parsed) {
  std::istringstream fields(line.substr(0, line.find('#')));
  std::string field;
  bool any = false;
  while (fields >> field) {
    if (field == "\xC3\xB7") {  // ÷
      parsed.breaks.push_back(parsed.text.size());
    } else if (field != "\xC3\x97") {  // ×
      appendutf8(static_cast<std::uint32_t>(std::stoul(field, nullptr, 16)), parsed.text);
      any = true;
    }
  }
  return any;
}

TEST(graphemes, everylineofthedatabasetest) {
  const std::string path = TELQUIN_UNICODE_DATA "/auxiliary/GraphemeBreakTest.txt";
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::string line;
  std::getline(file, line);
  // The test's version is the tables' one.
  EXPECT_EQ(line, "# GraphemeBreakTest-" + std::string(telquin::unicodedata::version) + ".txt");
  int lines = 0;
  int failures = 0;
  for (int number = 2; std::getline(file, line) && failures < 20; ++number) {
    breakline parsed;
    if (!parseline(line, parsed)) {
      continue;
    }
    ++lines;
    const std::string& text = parsed.text;
    std::vector<std::size_t> forward{0};
    for (std::size_t at = 0; at < text.size();) {
      at = telquin::nextclusterend(text.data(), text.size(), at);
      forward.push_back(at);
    }
    std::vector<std::size_t> back{text.size()};
    for (std::size_t at = text.size(); at > 0;) {
      at = telquin::previousclusterstart(text.data(), text.size(), at);
      back.insert(back.begin(), at);
    }
    if (forward != parsed.breaks || back != parsed.breaks) {
      ADD_FAILURE() << "line " << number << ": " << line;
      ++failures;
    }
  }
  EXPECT_GT(lines, 0);
}
#endif

}  // namespace
