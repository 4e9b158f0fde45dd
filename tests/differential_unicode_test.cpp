// The loading and search of UTF-8 lists against the plain method on utf8proc
// (plainunicode.h): seeded random lists of names in several scripts and
// forms, the fields as loaded, and for each search the whole output, with
// 1, 2, 3 and 7 workers. Built where utf8proc is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogue.h"
#include "listdir.h"
#include "loadlist.h"
#include "plainunicode.h"
#include "randomstream.h"
#include "search.h"
#include "streamconsole.h"

namespace telquin {
namespace {

// The pieces names are made of: ASCII letters in both cases and the two
// bytes that stand for a space; é precomposed and decomposed, a lone
// combining diaeresis, ß and its capital, the three sigmas, Cyrillic, a wide
// Chinese letter, an emoji, the fi ligature, the Turkish İ and ı, fullwidth
// a, and the Kelvin and Angstrom signs, which fold to k and å; Devanagari
// and Thai letters with vowel signs, a virama, a nukta and a tone mark,
// which stay and are put in canonical order; kana with their voicing mark
// precomposed, apart and halfwidth; stroke letters, Turkish ş, æ, þ and ð;
// Hangul in jamo and in syllables; fullwidth j; the Greek ypogegrammeni
// alone and in ᾞ; Arabic harakat and a Hebrew point, which are dropped.
const char* const pieces[] = {
    "a",
    "A",
    "s",
    "S",
    "m",
    "M",
    "z",
    "_",
    "-",
    "\xC3\xA9",          // é
    "\xC3\x89",          // É
    "e\xCC\x81",         // e and a combining acute
    "\xCC\x88",          // a combining diaeresis
    "\xC3\x9F",          // ß
    "\xE1\xBA\x9E",      // ẞ
    "\xCE\xA3",          // Σ
    "\xCF\x83",          // σ
    "\xCF\x82",          // ς
    "\xD0\x94",          // Д
    "\xD0\xB4",          // д
    "\xE7\x8E\x8B",      // 王
    "\xF0\x9F\x98\x80",  // an emoji
    "\xEF\xAC\x81",      // ﬁ
    "\xC4\xB0",          // İ
    "\xC4\xB1",          // ı
    "\xEF\xBC\xA1",      // fullwidth A
    "\xEF\xBD\x81",      // fullwidth a
    "\xE2\x84\xAA",      // Kelvin sign
    "\xE2\x84\xAB",      // Angstrom sign
    "\xE0\xA4\xB0",      // Devanagari ra
    "\xE0\xA4\xBE",      // vowel sign aa
    "\xE0\xA5\x80",      // vowel sign ii
    "\xE0\xA5\x8D",      // virama
    "\xE0\xA4\xBC",      // nukta
    "\xE0\xA5\x98",      // qa, which stays apart as ka and nukta
    "\xE0\xB8\xAA",      // Thai so suea
    "\xE0\xB8\xB8",      // sara u
    "\xE0\xB9\x89",      // mai tho, a tone mark ordered after sara u
    "\xE3\x82\xAB",      // ka
    "\xE3\x82\xAC",      // ga
    "\xE3\x82\x99",      // a voicing mark apart
    "\xEF\xBD\xB6",      // halfwidth ka
    "\xEF\xBE\x9E",      // halfwidth voicing mark
    "\xC5\x81",          // Ł
    "\xC5\x82",          // ł
    "\xC3\xB8",          // ø
    "\xC3\x98",          // Ø
    "\xC4\x91",          // đ
    "\xC4\xA7",          // ħ
    "\xC5\x9F",          // ş
    "\xC3\xA6",          // æ
    "\xC3\x9E",          // Þ
    "\xC3\xB0",          // ð
    "\xE1\x84\x80",      // a leading consonant jamo
    "\xE1\x85\xB5",      // a vowel jamo
    "\xE1\x86\xB7",      // a final jamo
    "\xEA\xB8\xB0",      // gi
    "\xEA\xB9\x80",      // gim
    "\xEF\xBD\x8A",      // fullwidth j
    "\xCD\x85",          // ypogegrammeni
    "\xE1\xBE\x9E",      // ᾞ
    "\xD9\x85",          // Arabic meem
    "\xD9\x8F",          // damma
    "\xD7\xA9",          // Hebrew shin
    "\xD7\x81",          // shin dot
};

std::string piece(randomstream& random) { return pieces[random.below(std::size(pieces))]; }

// A word of 1 to 8 pieces, now and then of more than 39 bytes.
std::string randomword(randomstream& random) {
  const std::size_t count = random.chance(8) ? 12 + random.below(10) : 1 + random.below(8);
  std::string word;
  for (std::size_t i = 0; i < count; ++i) {
    word += piece(random);
  }
  return word;
}

// A word as the list keeps it: cleaned, and cut after its 39th character.
std::string stored(const std::string& word) {
  std::size_t cut = 0;
  for (int characters = 0; cut < word.size(); ++cut) {
    if ((static_cast<unsigned char>(word[cut]) & 0xC0) != 0x80 && ++characters > 39) {
      break;
    }
  }
  return plainunicode::cleaned(word.substr(0, cut));
}

// What one search for typed prints over tables, on workers workers.
std::string searched(const phonetables& tables, searchmarks& marks, const std::string& typed,
                     int workers) {
  std::FILE* in = std::tmpfile();
  std::fputs((typed + "\n").c_str(), in);
  std::rewind(in);
  std::FILE* out = std::tmpfile();
  testing::streamconsole console;
  mysearch(console, tables, marks, in, out, workers);
  std::fclose(in);
  std::string printed;
  std::rewind(out);
  char chunk[4096];
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, out)) {
    printed.append(chunk, got);
  }
  std::fclose(out);
  return printed;
}

class unicodedifferential : public testing::listdirectory,
                            public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(unicodedifferential, searchesprintwhattheplainmethodprints) {
  randomstream random(GetParam());
  std::string list;
  std::vector<plainunicode::person> people;
  const std::size_t lines = 1 + random.below(60);
  for (std::size_t line = 0; line < lines; ++line) {
    const std::string first = randomword(random);
    const std::string second = randomword(random);
    const std::string phone = std::to_string(random.below(100000));
    list += first + " " + second + " " + phone + "\n";
    people.push_back({stored(first), stored(second), phone});
  }
  const std::string path = writelist(list);
  std::FILE* discard = std::tmpfile();
  const loadedlist loaded = loadlist(path.c_str(), discard);
  std::fclose(discard);
  ASSERT_EQ(loaded.status, loadstatus::loaded);
  const phonetables& tables = *loaded.tables;
  searchmarks marks(tables.numpeople());
  ASSERT_TRUE(tables.encoding().utf8);
  ASSERT_EQ(tables.filled(), static_cast<int>(people.size()));
  for (int record = 0; record < tables.filled(); ++record) {
    const std::size_t at = phonetables::slotat(record);
    const plainunicode::person& expected = people[static_cast<std::size_t>(record)];
    ASSERT_EQ(tables.word(tables.firstname() + at), expected.first) << "record " << record;
    ASSERT_EQ(tables.word(tables.surname() + at), expected.second) << "record " << record;
  }

  for (int search = 0; search < 40; ++search) {
    // A beginning of someone's name, digits of someone's phone (a number
    // search), or pieces at random, within 79 bytes.
    std::string typed;
    if (random.chance(15)) {
      const std::string& phone = people[random.below(people.size())].phone;
      const std::size_t from = random.below(phone.size());
      typed = phone.substr(from, 3 + random.below(phone.size() - from + 1));
      if (random.chance(30)) {
        typed.insert(typed.size() / 2, random.chance(50) ? " " : "-");
      }
    } else if (random.chance(60)) {
      const plainunicode::person& someone = people[random.below(people.size())];
      const std::string name =
          random.chance(50) ? someone.first + " " + someone.second : someone.second;
      std::size_t cut = random.below(name.size() + 1);
      while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;  // at a whole character
      }
      typed = name.substr(0, cut);
    } else {
      for (std::size_t i = random.below(4); i > 0; --i) {
        typed += piece(random);
      }
    }
    while (typed.size() > 79 || (!typed.empty() && (typed.back() & 0xC0) == 0x80)) {
      typed.pop_back();  // within 79 bytes, then at a whole character
    }
    if (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0x80) != 0) {
      typed.pop_back();  // the lead byte left alone
    }
    const std::string expected = plainunicode::search(people, typed);
    for (const int workers : {1, 2, 3, 7}) {
      ASSERT_EQ(searched(tables, marks, typed, workers), expected)
          << "typed \"" << typed << "\", " << workers << " workers";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(seeds, unicodedifferential, ::testing::Range<std::uint64_t>(1, 41));

// Names whose first two folded characters are not their first bytes, and
// texts that begin them or stop short of them: Greek, Cyrillic and Chinese
// letters of two and three bytes, É written as one character and as E and
// an accent, a kana voicing mark apart, Hangul jamo that make a syllable,
// ẞ (which folds to ss), fullwidth letters, names of one character and one
// that begins with a space ('_'). Each search prints what the plain method
// prints, with the rows counted, so that a search that wrongly passes over
// a record cannot hide behind a text that finds nobody.
struct headcase {
  const char* typed;
  int rows;
};

const headcase headcases[] = {
    {"\xCF\x83\xCE\xBF", 1},          // σο
    {"\xCE\xA3\xCE\x9F\xCE\xA6", 1},  // ΣΟΦ
    {"\xCF\x83", 3},                  // σ
    {"\xCF\x83 ", 1},                 // "σ " finds the one-letter Σ
    {"\xCF\x83 \xCF\x89", 1},         // σ ω
    {"\xCF\x89", 1},                  // ω, the one-letter surname
    {"\xD0\xB4\xD0\xBC", 1},          // дм
    {"\xD0\x94\xD0\x90\xD0\xA0", 1},  // ДАР
    {"\xD0\xB4", 2},                  // д
    {"\xD0\xB8", 2},                  // и, two surnames
    {"\xE7\x8E\x8B\xE5\xB0\x8F", 1},  // 王小
    {"\xE7\x8E\x8B", 2},              // 王
    {"\xE7\x8E\x8B ", 1},             // "王 "
    {"\xE6\x9D\x8E", 1},              // 李
    {"em", 2},                        // both É
    {"\xC3\xA9m", 2},                 // ém
    {"E\xCC\x81M", 2},                // EM with an accent apart
    {"\xE3\x82\xAC\xE3\x83\x88", 1},  // ガト: the voicing mark apart
    {"\xE3\x82\xAB\xE3\x83\x88", 1},  // カト, not ガト
    {"\xE3\x82\xAB\xE3\x82\x99", 1},  // カ and a voicing mark: ガ
    {"\xEA\xB9\x80", 1},              // 김, written in jamo
    {"\xEA\xB8\xB0", 1},              // 기, not 김
    {"ss", 1},                        // ẞoren Sss, once
    {"\xE1\xBA\x9E", 1},              // ẞ
    {" \xCF\x89", 1},                 // " ω"
    {"_\xCE\xA9", 1},                 // _Ω
    {"_", 1},
    {"jo", 1},            // ｊｏｈｎ
    {"\xEF\xBD\x8A", 1},  // ｊ
    {"zyx", 0},
    {"\xCF\x89z", 0},
};

TEST_F(unicodedifferential, headsbeyondasciiprintwhattheplainmethodprints) {
  const std::vector<plainunicode::person> people = {
      {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "\xCE\xA0\xCE\xB1\xCF\x80\xCF\x80\xCE\xAC", "1"},
      {"\xCE\xA3\xCF\x89\xCE\xBA\xCF\x81\xCE\xAC\xCF\x84\xCE\xB7\xCF\x82",
       "\xCE\x9B\xCE\xAC\xCE\xBC\xCF\x80\xCF\x81\xCE\xBF\xCF\x85", "2"},
      {"\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",
       "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2", "3"},
      {"\xD0\x94\xD0\xB0\xD1\x80\xD1\x8C\xD1\x8F",
       "\xD0\x98\xD0\xBB\xD1\x8C\xD0\xB8\xD0\xBD\xD0\xB0", "4"},
      {"\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E", "\xE6\x9D\x8E", "5"},
      {"\xE7\x8E\x8B", "\xE8\x8A\xB3", "6"},
      {"E\xCC\x81mile", "Durand", "7"},
      {"\xC3\x89mile", "Zola", "8"},
      {"\xE3\x82\xAB\xE3\x82\x99\xE3\x83\x88\xE3\x82\xA6", "\xE8\x8A\xB1\xE5\xAD\x90", "9"},
      {"\xE3\x82\xAB\xE3\x83\x88\xE3\x82\xA6", "\xE5\x81\xA5", "10"},
      {"\xE1\x84\x80\xE1\x85\xB5\xE1\x86\xB7", "\xED\x95\x98\xEB\x82\x98", "11"},
      {"\xEA\xB8\xB0", "Ha", "12"},
      {"\xE1\xBA\x9Eoren", "Sss", "13"},
      {"\xCE\xA3", "\xCE\xA9", "14"},
      {" \xCE\xA9mega", "Ward", "15"},
      {"\xEF\xBD\x8A\xEF\xBD\x8F\xEF\xBD\x88\xEF\xBD\x8E", "Doe", "16"},
  };
  std::string list;
  for (const plainunicode::person& someone : people) {
    // The list writes the space of a name as '_', as a person would.
    std::string first = someone.first;
    for (char& c : first) {
      c = c == ' ' ? '_' : c;
    }
    list += first + " " + someone.second + " " + someone.phone + "\n";
  }
  std::FILE* discard = std::tmpfile();
  const loadedlist loaded = loadlist(writelist(list).c_str(), discard);
  std::fclose(discard);
  ASSERT_EQ(loaded.status, loadstatus::loaded);
  ASSERT_EQ(loaded.tables->filled(), static_cast<int>(people.size()));
  searchmarks marks(loaded.tables->numpeople());
  for (const headcase& c : headcases) {
    const std::string expected = plainunicode::search(people, c.typed);
    const auto rows = expected.find("** No matches **") != std::string::npos
                          ? 0
                          : std::count(expected.begin(), expected.end(), '\n') - 1;
    EXPECT_EQ(rows, c.rows) << "the plain method, typed \"" << c.typed << "\"";
    for (const int workers : {1, 2, 3, 7}) {
      EXPECT_EQ(searched(*loaded.tables, marks, c.typed, workers), expected)
          << "typed \"" << c.typed << "\", " << workers << " workers";
    }
  }
}

}  // namespace
}  // namespace telquin
