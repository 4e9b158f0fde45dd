// The fast loading and search against the plain method: seeded random lists
// and search texts, and for each the whole output of telquin::read and
// telquin::mysearch must be byte for byte what the plain method writes,
// whatever the number of workers that share out the search.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "filltables.h"
#include "listcount.h"
#include "listfile.h"
#include "loader.h"
#include "phonetables.h"
#include "plainsearch.h"
#include "randomstream.h"
#include "search.h"
#include "streamconsole.h"

namespace telquin {
namespace {

// Word bytes: a few letters in both cases so that searches often match, the
// two bytes that stand for a space, the neighbours of A-Z and a-z that must
// not fold, the neighbours of the white-space bytes (0x08 and 0x0E below and
// above tab to CR, 0x1F and '!' around the space, 0x7F), and bytes above
// 0x7F (among them the Latin-1 capitals, which must not fold either).
// A NUL byte ends a field where it stands, so a word that begins with one
// loads as an empty field.
const char wordbytes[] = "aAbBsSmMzZ_-@[`{0!\x08\x0E\x1F\x7F\xC9\xE9\x80\xFF\0";

char wordbyte(randomstream& random) { return wordbytes[random.below(sizeof wordbytes)]; }

std::string word(randomstream& random) {
  const std::size_t length = random.chance(8) ? 40 + random.below(25) : 1 + random.below(8);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += wordbyte(random);
  }
  if (random.chance(5)) {
    text.assign(39, wordbyte(random));  // fills a slot exactly
  }
  return text;
}

// A phone number: digits with phone punctuation and now and then a letter,
// so that the lookup by number finds some.
std::string phoneword(randomstream& random) {
  static const char phonebytes[] = "0123456789+-_()./x";
  std::string text;
  for (std::size_t length = 1 + random.below(14); text.size() < length;) {
    text += phonebytes[random.below(sizeof phonebytes - 1)];
  }
  return text;
}

// White space within a line: mostly one space, else a run of any of the
// white-space bytes but LF, the first of them too.
std::string whitespace(randomstream& random) {
  static const char spaces[] = " \t\v\f\r";
  std::string text(1, random.chance(70) ? ' ' : spaces[random.below(sizeof spaces - 1)]);
  while (random.chance(25)) {
    text += spaces[random.below(sizeof spaces - 1)];
  }
  return text;
}

// A list of mostly three-word lines with some blank, short and long ones,
// mixed line ends, and now and then no LF after the last line.
std::string randomlist(randomstream& random, std::size_t lines) {
  std::string list;
  if (random.chance(10)) {
    list += "\xEF\xBB\xBF";
  }
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t kind = random.below(100);
    const std::size_t words = kind < 85   ? 3
                              : kind < 89 ? 0
                              : kind < 95 ? 1 + random.below(2)
                                          : 4 + random.below(3);
    if (random.chance(10)) {
      list += whitespace(random);
    }
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0) {
        list += whitespace(random);
      }
      list += i == 2 && random.chance(40) ? phoneword(random) : word(random);
    }
    if (random.chance(10)) {
      list += whitespace(random);
    }
    if (line + 1 < lines || random.chance(70)) {
      list += random.chance(20) ? "\r\n" : "\n";
    }
  }
  return list;
}

// A typed line: often a beginning of some record's joined name in either
// order, with its case changed and spaces typed as '_' or '-'; otherwise
// random bytes. 0 to 79 bytes, now and then with a NUL inside.
std::string searchline(randomstream& random, const std::vector<std::string>& joinednames) {
  std::string text;
  if (random.chance(15)) {
    // A number: digits and phone punctuation (a space too), sometimes
    // fewer than three digits or with a letter.
    static const char numberbytes[] = "0123456789 +-_()./x";
    for (std::size_t length = random.below(12); text.size() < length;) {
      text += numberbytes[random.below(sizeof numberbytes - 1)];
    }
    return text;
  }
  if (!joinednames.empty() && random.chance(60)) {
    const std::string& name = joinednames[random.below(joinednames.size())];
    text = name.substr(0, random.below(name.size() + 1));
    for (char& c : text) {
      if (c >= 'a' && c <= 'z' && random.chance(30)) {
        c = static_cast<char>(c - ('a' - 'A'));
      } else if (c >= 'A' && c <= 'Z' && random.chance(30)) {
        c = static_cast<char>(c + ('a' - 'A'));
      } else if (c == ' ' && random.chance(50)) {
        c = random.chance(50) ? '_' : '-';
      }
    }
    if (random.chance(20) && text.size() < 79) {
      text += random.chance(50) ? ' ' : wordbyte(random);
    }
  } else {
    const std::size_t length = random.chance(10) ? 70 + random.below(10) : random.below(6);
    for (std::size_t i = 0; i < length; ++i) {
      text += random.chance(15) ? ' ' : wordbyte(random);
    }
  }
  if (random.chance(3) && !text.empty()) {
    text[random.below(text.size())] = '\0';
  }
  return text;
}

// A scratch stream holding text, positioned at its start.
std::FILE* streamof(const std::string& text) {
  std::FILE* stream = std::tmpfile();
  if (stream != nullptr) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
  }
  return stream;
}

// Everything written to a scratch stream; closes it.
std::string contentsof(std::FILE* stream) {
  std::string text;
  std::rewind(stream);
  char chunk[4096];
  while (std::size_t got = std::fread(chunk, 1, sizeof chunk, stream)) {
    text.append(chunk, got);
  }
  std::fclose(stream);
  return text;
}

// The tables for a list of people read by the byte rules, as the plain
// method reads every list, what the program's searches keep beside them, and
// the listed flags of the plain method's; filled with a byte that loading
// never writes.
struct searchedtables {
  explicit searchedtables(std::int64_t people)
      : tables(static_cast<int>(people), listencoding{}),
        marks(static_cast<int>(people)),
        listed(static_cast<std::size_t>(people) + 1, '#') {
    telquin::testing::filltables(tables, '#');
  }
  phonetables tables;
  searchmarks marks;
  std::vector<char> listed;
};

// Loads the list at path into fast with the program's loading step and into
// reference with the plain method, each reporting on its own stream.
void loadboth(const std::string& path, searchedtables& fast, searchedtables& reference,
              std::FILE* fastout, std::FILE* plainout) {
  listfile list;
  ASSERT_TRUE(list.open(path.c_str()));
  read(tablewriter(fast.tables), list, initialread(list, 1), path.c_str(), fastout);
  plain::read(tablewriter(reference.tables), path.c_str(), plainout);
}

// The worker counts a search is run with: one, and counts that put the
// borders between the workers' ranges at many places of a small list (7
// workers leave some of them no record at all in the smallest lists).
constexpr int workercounts[] = {1, 2, 3, 7};

// One search over each, each reading its own input stream, the fast one on
// workers workers.
void searchboth(searchedtables& fast, searchedtables& reference, std::FILE* fastin,
                std::FILE* plainin, std::FILE* fastout, std::FILE* plainout, int workers) {
  telquin::testing::streamconsole console;
  const bool fastgoeson =
      mysearch(console, fast.tables, fast.marks, fastin, fastout, workers) == roundend::searched;
  const bool plaingoeson =
      plain::mysearch(reference.tables, reference.listed.data(), plainin, plainout);
  EXPECT_EQ(fastgoeson, plaingoeson) << "whether the input has ended";
}

struct differentialcase {
  std::uint64_t seed;
  std::size_t lines;
  int searches;
};

void PrintTo(const differentialcase& seedcase, std::ostream* os) {
  *os << "seed " << seedcase.seed << ", " << seedcase.lines << " lines";
}

class DifferentialTest : public ::testing::TestWithParam<differentialcase> {};

TEST_P(DifferentialTest, LoadAndSearchPrintWhatThePlainMethodPrints) {
  const differentialcase& param = GetParam();
  randomstream random(param.seed);
  const std::string path =
      ::testing::TempDir() + "telquin_differential_" + std::to_string(param.seed) + ".txt";
  {
    std::FILE* list = std::fopen(path.c_str(), "wb");
    ASSERT_NE(list, nullptr);
    const std::string text = randomlist(random, param.lines);
    std::fwrite(text.data(), 1, text.size(), list);
    ASSERT_EQ(std::fclose(list), 0);
  }

  std::int64_t lines = 0;
  {
    listfile counted;
    ASSERT_TRUE(counted.open(path.c_str()));
    lines = initialread(counted, 1).lines;
  }
  ASSERT_EQ(lines, plain::initialread(path.c_str()));

  searchedtables fast(lines);
  searchedtables reference(lines);
  std::FILE* fastout = std::tmpfile();
  std::FILE* plainout = std::tmpfile();
  ASSERT_NE(fastout, nullptr);
  ASSERT_NE(plainout, nullptr);
  loadboth(path, fast, reference, fastout, plainout);
  std::remove(path.c_str());
  ASSERT_EQ(contentsof(fastout), contentsof(plainout));
  ASSERT_EQ(fast.tables.filled(), reference.tables.filled());

  std::vector<std::string> joinednames;
  const phonetables& loaded = fast.tables;
  const phonetables& plainloaded = reference.tables;
  for (int record = 0; record < plainloaded.filled(); ++record) {
    const std::size_t at = phonetables::slotat(record);
    const std::string first = plainloaded.firstname() + at;
    const std::string second = plainloaded.surname() + at;
    ASSERT_EQ(first, loaded.firstname() + at) << "record " << record;
    ASSERT_EQ(second, loaded.surname() + at) << "record " << record;
    ASSERT_EQ(std::string(plainloaded.phone() + at), loaded.phone() + at) << "record " << record;
    joinednames.push_back(first + ' ' + second);
    joinednames.push_back(second + ' ' + first);
  }

  for (int search = 0; search < param.searches; ++search) {
    const std::string line = searchline(random, joinednames);
    const std::string typed = line + (random.chance(10) ? "\r\n" : random.chance(5) ? "" : "\n");
    for (const int workers : workercounts) {
      std::FILE* fastin = streamof(typed);
      std::FILE* plainin = streamof(typed);
      fastout = std::tmpfile();
      plainout = std::tmpfile();
      ASSERT_TRUE(fastin && plainin && fastout && plainout);
      searchboth(fast, reference, fastin, plainin, fastout, plainout, workers);
      std::fclose(fastin);
      std::fclose(plainin);
      ASSERT_EQ(contentsof(fastout), contentsof(plainout))
          << "seed " << param.seed << ", search " << search << ", typed \"" << line << "\", "
          << workers << " workers";
    }
  }
}

// Sizes from the empty list up; the larger lists make each search print
// many lines and exercise the result buffer's flushes.
INSTANTIATE_TEST_SUITE_P(
    Seeds, DifferentialTest,
    ::testing::Values(differentialcase{1, 0, 5}, differentialcase{2, 1, 40},
                      differentialcase{3, 7, 200}, differentialcase{4, 60, 300},
                      differentialcase{5, 300, 300}, differentialcase{6, 300, 300},
                      differentialcase{7, 2000, 100}, differentialcase{8, 9000, 40}),
    [](const ::testing::TestParamInfo<differentialcase>& seedcase) {
      return "seed" + std::to_string(seedcase.param.seed);
    });

// Several searches on one input stream: each takes exactly its own line, CR LF
// line ends and a last line without LF included, and every search after the
// end of input finds it ended; each search with the next worker count.
TEST(DifferentialStreamTest, SearchesShareOneInputLikeThePlainMethod) {
  randomstream random(99);
  const std::string path = ::testing::TempDir() + "telquin_differential_stream.txt";
  {
    std::FILE* list = std::fopen(path.c_str(), "wb");
    ASSERT_NE(list, nullptr);
    const std::string text = randomlist(random, 40);
    std::fwrite(text.data(), 1, text.size(), list);
    ASSERT_EQ(std::fclose(list), 0);
  }
  const std::int64_t lines = plain::initialread(path.c_str());
  searchedtables fast(lines);
  searchedtables reference(lines);
  std::FILE* fastout = std::tmpfile();
  std::FILE* plainout = std::tmpfile();
  ASSERT_TRUE(fastout && plainout);
  loadboth(path, fast, reference, fastout, plainout);
  std::remove(path.c_str());
  const std::string typed = "a\r\nB_\rs\n\r\n-m\nz";
  std::FILE* fastin = streamof(typed);
  std::FILE* plainin = streamof(typed);
  ASSERT_TRUE(fastin && plainin);
  for (int search = 0; search < 8; ++search) {
    searchboth(fast, reference, fastin, plainin, fastout, plainout, workercounts[search % 4]);
  }
  std::fclose(fastin);
  std::fclose(plainin);
  EXPECT_EQ(contentsof(fastout), contentsof(plainout));
}

// concat, with which the plain method joins the names.
TEST(plainconcat, JoinsWithOneSpace) {
  std::vector<char> firstname(3 * slotsize, '\0');
  std::vector<char> surname(3 * slotsize, '\0');
  std::strcpy(firstname.data() + slotsize, "John");
  std::strcpy(surname.data() + slotsize, "Smith");
  std::strcpy(firstname.data() + 2 * slotsize, std::string(39, 'f').c_str());
  std::strcpy(surname.data() + 2 * slotsize, std::string(39, 's').c_str());

  // Exactly 80 characters on the heap, so a sanitizer build sees a write past them.
  std::vector<char> temp(80, 'x');
  plain::concat(temp.data(), firstname.data(), surname.data(), 1);
  EXPECT_STREQ(temp.data(), "John Smith");
  plain::concat(temp.data(), surname.data(), firstname.data(), 1);
  EXPECT_STREQ(temp.data(), "Smith John");
  plain::concat(temp.data(), firstname.data(), surname.data(), 0);
  EXPECT_STREQ(temp.data(), " ");
  plain::concat(temp.data(), firstname.data(), surname.data(), 2);
  EXPECT_EQ(std::string(temp.data(), 80),
            std::string(39, 'f') + " " + std::string(39, 's') + std::string(1, '\0'));
}

}  // namespace
}  // namespace telquin
