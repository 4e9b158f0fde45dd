// Seeded lists of fictional people for the benchmarks: the generator program
// writes one to standard output, the benchmark writes its own to a scratch
// file. The random numbers come from splitmix64, not from <random>'s
// distributions, so a size and a seed give the same bytes everywhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "randomstream.h"

namespace telquin::bench {

using telquin::randomstream;

namespace detail {

inline const char* const firstnames[] = {
    "anna",   "ben",    "clara",  "david", "emma",   "felix",  "greta",   "hugo",    "ida",
    "jonas",  "karin",  "lukas",  "mara",  "nils",   "olga",   "paul",    "quinn",   "rosa",
    "simon",  "tilda",  "ulrich", "vera",  "walter", "xenia",  "yusuf",   "zoe",     "amelie",
    "bruno",  "carla",  "dmitri", "elena", "frida",  "georg",  "hanna",   "igor",    "julia",
    "kai",    "lena",   "moritz", "nora",  "oskar",  "petra",  "rainer",  "sofia",   "theo",
    "ursula", "viktor", "wanda",  "lotte", "sven",   "stella", "samuel",  "sabine",  "mats",
    "marie",  "john",   "jane",   "mary",  "anne",   "peter",  "michael", "sarah",   "thomas",
    "laura",  "aiko",   "bashir", "chen",  "dalia",  "emeka",  "fatima",  "gustavo", "hiroshi",
    "ines",   "jamal",  "kofi",   "leila", "mateo",  "nadia",  "omar",    "priya",
};

inline const char* const surnames[] = {
    "smith",    "hagen",    "small",    "fischer", "schmidt", "meyer",     "weber",    "wagner",
    "becker",   "hoffmann", "koch",     "richter", "klein",   "wolf",      "neumann",  "schwarz",
    "braun",    "zimmer",   "hartmann", "krueger", "lange",   "werner",    "lehmann",  "walter",
    "brown",    "jones",    "miller",   "davis",   "garcia",  "wilson",    "moore",    "taylor",
    "anderson", "thomas",   "jackson",  "white",   "harris",  "martin",    "thompson", "young",
    "rao",      "patel",    "kim",      "nguyen",  "okafor",  "silva",     "rossi",    "novak",
    "kowalski", "ivanova",  "larsen",   "jensen",  "berg",    "lindqvist", "dubois",   "moreau",
    "fontaine", "castillo", "ortega",   "ramirez", "tanaka",  "sato",      "yamada",   "haddad",
};

inline const char* const syllables[] = {
    "ka", "lo", "mi", "ra", "ten", "vor", "bel", "sun", "dra", "quil", "ost", "an",
    "er", "is", "ul", "ye", "zan", "pho", "gri", "mel", "tor", "vik",  "nes", "hal",
};

// Names with letters beyond ASCII, for the list in which two names in three
// have them: Latin with accents and strokes, Turkish, Cyrillic, Greek,
// Chinese, Japanese, Korean, Devanagari, Thai, Arabic, Hebrew, Armenian and
// Georgian, some in capitals, some written with combining marks.
inline const char* const worldfirstnames[] = {
    "Zoë",      "José",      "Björn",  "Łukasz",  "Søren",   "Ana-María",   "Chloé",   "Jürgen",
    "François", "Ümit",      "Çağla",  "Đorđe",   "Дмитрий", "Ольга",       "Наталья", "ИВАН",
    "Сергей",   "Анастасия", "Σοφία",  "Γιώργος", "ΕΛΕΝΗ",   "Νίκος",       "Δήμητρα", "秀英",
    "明",       "浩然",      "さくら", "花子",    "민준",    "Émile",       "राम",     "रीमा",
    "प्रिया",    "สมชาย",     "สุดา",    "محمد",    "فاطمة",   "דוד",         "שרה",     "Արամ",
    "Անի",      "გიორგი",    "ნინო",   "Işık",    "Yıldız",  "Zoe\xCC\x88",
};

inline const char* const worldsurnames[] = {
    "Müller",   "García", "Dvořák",   "Øvergård",     "Nowakowska", "Çelik",    "Núñez",  "Иванов",
    "Соколова", "ПЕТРОВ", "Кузнецов", "Παπαδόπουλος", "Οικονόμου",  "ΝΙΚΟΛΑΟΥ", "王",     "李",
    "张",       "田中",   "김",       "Ødegård",      "शर्मा",       "वर्मा",     "ศรีสุข",   "ใจดี",
    "حداد",     "الخطيب", "כהן",      "לוי",          "Սարգսյան",   "ბერიძე",   "Yılmaz", "Đặng",
};

constexpr std::size_t countof(const char* const* begin, const char* const* end) {
  return static_cast<std::size_t>(end - begin);
}

// Appends word to line at *length, up to the 39 bytes of a slot.
inline void append(char* line, std::size_t* length, std::size_t wordstart, const char* word) {
  for (; *word != '\0' && *length - wordstart < 39; ++word) {
    line[(*length)++] = *word;
  }
}

// Gives the word from wordstart on one of the cases people type names in.
inline void setcase(char* line, std::size_t wordstart, std::size_t length, randomstream& random) {
  const std::size_t style = random.below(100);
  bool startofpart = true;
  for (std::size_t i = wordstart; i < length; ++i) {
    char& c = line[i];
    const bool letter = c >= 'a' && c <= 'z';
    if (letter &&
        (style < 8 || (style < 93 && startofpart) || (style >= 97 && random.chance(30)))) {
      c = static_cast<char>(c - ('a' - 'A'));
    }
    startofpart = c == '_' || c == '-';
  }
}

// A name: one from the table, a made-up one of syllables, or two joined by
// '_' or '-'; now and then a long one made of many syllables.
inline void name(char* line, std::size_t* length, const char* const* table, std::size_t size,
                 randomstream& random) {
  const std::size_t start = *length;
  const std::size_t kind = random.below(100);
  if (kind < 70) {
    append(line, length, start, table[random.below(size)]);
  } else if (kind < 85) {
    const std::size_t parts = 2 + random.below(kind < 84 ? 3 : 14);
    for (std::size_t i = 0; i < parts; ++i) {
      append(line, length, start,
             syllables[random.below(countof(std::begin(syllables), std::end(syllables)))]);
    }
  } else {
    append(line, length, start, table[random.below(size)]);
    append(line, length, start, random.chance(50) ? "-" : "_");
    append(line, length, start, table[random.below(size)]);
  }
  setcase(line, start, *length, random);
}

// A phone number in one of several styles: 555-0134, (0171)_4567890,
// +49-30-1234567, 0301234567 or 030_123_45_67.
inline void phonenumber(char* line, std::size_t* length, randomstream& random) {
  const std::size_t start = *length;
  char digits[16];
  for (char& digit : digits) {
    digit = static_cast<char>('0' + random.below(10));
  }
  char number[40];
  switch (random.below(5)) {
    case 0:
      std::snprintf(number, sizeof number, "555-%.4s", digits);
      break;
    case 1:
      std::snprintf(number, sizeof number, "(0%.3s)_%.7s", digits, digits + 3);
      break;
    case 2:
      std::snprintf(number, sizeof number, "+%.2s-%.2s-%.7s", digits, digits + 2, digits + 4);
      break;
    case 3:
      std::snprintf(number, sizeof number, "0%.9s", digits);
      break;
    default:
      std::snprintf(number, sizeof number, "0%.2s_%.3s_%.2s_%.2s", digits, digits + 2, digits + 5,
                    digits + 7);
      break;
  }
  append(line, length, start, number);
}

// A name from world, which has non-ASCII letters, two times in three when
// worldly, otherwise from name. A list that is not worldly draws no number
// for this, so it stays the same as before there were worldly ones.
inline void anyname(char* line, std::size_t* length, const char* const* table, std::size_t size,
                    const char* const* world, std::size_t worldsize, bool worldly,
                    randomstream& random) {
  if (worldly && random.below(3) != 0) {
    append(line, length, *length, world[random.below(worldsize)]);
  } else {
    name(line, length, table, size, random);
  }
}

}  // namespace detail

// Writes lines people to out: first name, surname and phone number on each
// line; with worldly two names in three have letters beyond ASCII. Returns
// false when out cannot be written.
inline bool generatelist(std::FILE* out, std::uint64_t lines, std::uint64_t seed,
                         bool worldly = false) {
  using namespace detail;
  randomstream random(seed);
  char line[3 * 40 + 4];
  for (std::uint64_t i = 0; i < lines; ++i) {
    std::size_t length = 0;
    anyname(line, &length, firstnames, countof(std::begin(firstnames), std::end(firstnames)),
            worldfirstnames, countof(std::begin(worldfirstnames), std::end(worldfirstnames)),
            worldly, random);
    line[length++] = ' ';
    anyname(line, &length, surnames, countof(std::begin(surnames), std::end(surnames)),
            worldsurnames, countof(std::begin(worldsurnames), std::end(worldsurnames)), worldly,
            random);
    line[length++] = ' ';
    phonenumber(line, &length, random);
    line[length++] = '\n';
    if (std::fwrite(line, 1, length, out) != length) {
      return false;
    }
  }
  return !std::ferror(out);
}

}  // namespace telquin::bench
