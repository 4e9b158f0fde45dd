// Writes the Unicode tables of telquin as a C++ header, from the files of
// the Unicode Character Database (UnicodeData.txt, CaseFolding.txt,
// CompositionExclusions.txt, EastAsianWidth.txt, PropList.txt,
// auxiliary/GraphemeBreakProperty.txt, emoji/emoji-data.txt and, where it
// has Indic_Conjunct_Break, DerivedCoreProperties.txt), at build
// time and on every platform, so that the Linux and the Windows programs
// fold and measure names alike. It is our own because the library that does
// this on Linux (utf8proc) has no source in Debian to build into the Windows
// programs; the unit tests compare the folding with a plain method on
// utf8proc where it is installed.
//
// Usage: telquin_unicodetables DIRECTORY OUTPUT
//
// The tables:
// - the fold of every code point whose fold is not itself, or which may
//   compose with what comes before it, as UTF-8 bytes: full case folding
//   (CaseFolding.txt, statuses C and F) first, then canonical decomposition,
//   the accents dropped (the combining diacritical blocks, the Hebrew points
//   and the Arabic marks below; every other mark stays, as it changes the
//   name), and the base letters a person types for a letter (x for every
//   LATIN SMALL LETTER x WITH STROKE, BAR or MIDDLE DOT, i and j for the
//   dotless ones, the ordinary form of a fullwidth or halfwidth one), applied
//   until nothing changes, and the result composed again (NFC);
// - the canonical combining classes of the marks that stay, and the
//   canonical compositions whose parts both stay, so that the fold can
//   compose a kept mark with the letter before it across characters;
// - the display width of the code points that do not take one column, as
//   terminals count them: none for the marks that do not space (Mn, Me),
//   the control and format characters (Cc, Cf) but the soft hyphen and the
//   prepended concatenation marks, which are seen, and the conjoining vowels
//   and finals of Hangul; two for the East Asian wide and fullwidth ones;
// - the grapheme cluster properties of every code point whose ones are not
//   all the default: its Grapheme_Cluster_Break, whether it is
//   Extended_Pictographic, and its Indic_Conjunct_Break (none in a database
//   before 15.1, which has no such property).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using codepoints = std::vector<std::uint32_t>;

struct database {
  std::map<std::uint32_t, std::string> category;      // general category
  std::map<std::uint32_t, int> combiningclass;        // canonical, where not 0
  std::map<std::uint32_t, codepoints> decomposition;  // canonical only
  std::map<std::uint32_t, std::uint32_t> widthform;   // <wide> and <narrow>
  std::map<std::string, std::uint32_t> latinsmall;    // LATIN SMALL LETTER names
  std::map<std::uint32_t, codepoints> casefold;       // statuses C and F
  std::set<std::uint32_t> excluded;                   // CompositionExclusions.txt
  std::map<std::uint32_t, int> wide;                  // 1 for W and F
  std::map<std::uint32_t, bool> prepended;            // Prepended_Concatenation_Mark
  std::map<std::uint32_t, int> clusterbreak;          // Grapheme_Cluster_Break, by number
  std::set<std::uint32_t> pictographic;               // Extended_Pictographic
  std::map<std::uint32_t, int> conjunctbreak;         // Indic_Conjunct_Break, by number
  bool hasconjunctbreak = false;                      // the database has that property
  std::string version;
  // Made from the above: the letters a person types for a letter, and the
  // canonical compositions whose parts and result the fold keeps as they are.
  std::map<std::uint32_t, codepoints> baseletter;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> compositions;
};

std::vector<std::string> splitfields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(line.substr(0, line.find('#')));
  while (std::getline(stream, field, ';')) {
    const auto begin = field.find_first_not_of(' ');
    const auto end = field.find_last_not_of(' ');
    fields.push_back(begin == std::string::npos ? "" : field.substr(begin, end - begin + 1));
  }
  return fields;
}

codepoints parsecodes(const std::string& text) {
  codepoints codes;
  std::istringstream stream(text);
  std::string hex;
  while (stream >> hex) {
    codes.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
  }
  return codes;
}

// The first and the last code point of a field such as "0600..0605".
std::pair<std::uint32_t, std::uint32_t> parserange(const std::string& field) {
  const auto dots = field.find("..");
  const auto first = static_cast<std::uint32_t>(std::stoul(field.substr(0, dots), nullptr, 16));
  const auto last =
      dots == std::string::npos
          ? first
          : static_cast<std::uint32_t>(std::stoul(field.substr(dots + 2), nullptr, 16));
  return {first, last};
}

// Hands every line of the file at path to handle, and its fields (split at
// ';', comments dropped, spaces trimmed); false when it cannot be read.
template <typename handler>
bool eachline(const std::string& path, handler&& handle) {
  std::ifstream file(path);
  if (!file) {
    std::cerr << "telquin_unicodetables: cannot read " << path << "\n";
    return false;
  }
  std::string line;
  while (std::getline(file, line)) {
    handle(line, splitfields(line));
  }
  return true;
}

// The decomposition field of a code point: canonical, or the one code point
// of a <wide> or <narrow> form; other compatibility forms are left alone.
void readdecomposition(std::uint32_t code, const std::string& field, database& data) {
  if (field.empty()) {
    return;
  }
  if (field[0] != '<') {
    data.decomposition[code] = parsecodes(field);
    return;
  }
  for (const char* tag : {"<wide> ", "<narrow> "}) {
    if (field.rfind(tag, 0) == 0) {
      data.widthform[code] = parsecodes(field.substr(std::string(tag).size()))[0];
    }
  }
}

bool readunicodedata(const std::string& dir, database& data) {
  std::uint32_t rangefirst = 0;
  return eachline(dir + "/UnicodeData.txt", [&](const std::string&, const auto& fields) {
    if (fields.size() < 6) {
      return;
    }
    const auto code = static_cast<std::uint32_t>(std::stoul(fields[0], nullptr, 16));
    if (fields[1].find(", First>") != std::string::npos) {
      rangefirst = code;
      return;
    }
    const std::uint32_t first = fields[1].find(", Last>") != std::string::npos ? rangefirst : code;
    for (std::uint32_t c = first; c <= code; ++c) {
      data.category[c] = fields[2];
    }
    if (fields[3] != "0") {
      data.combiningclass[code] = std::stoi(fields[3]);
    }
    if (fields[1].rfind("LATIN SMALL LETTER ", 0) == 0) {
      data.latinsmall[fields[1]] = code;
    }
    readdecomposition(code, fields[5], data);
  });
}

bool readcompositionexclusions(const std::string& dir, database& data) {
  return eachline(dir + "/CompositionExclusions.txt", [&](const std::string&, const auto& fields) {
    if (!fields.empty() && !fields[0].empty()) {
      data.excluded.insert(static_cast<std::uint32_t>(std::stoul(fields[0], nullptr, 16)));
    }
  });
}

bool readcasefolding(const std::string& dir, database& data) {
  return eachline(
             dir + "/CaseFolding.txt",
             [&](const std::string& line, const auto& fields) {
               if (line.rfind("# CaseFolding-", 0) == 0) {
                 data.version = line.substr(14, line.find(".txt") - 14);
               }
               if (fields.size() >= 3 && (fields[1] == "C" || fields[1] == "F")) {
                 data.casefold[static_cast<std::uint32_t>(std::stoul(fields[0], nullptr, 16))] =
                     parsecodes(fields[2]);
               }
             }) &&
         !data.version.empty();
}

bool readeastasianwidth(const std::string& dir, database& data) {
  // Unassigned code points of these planes are wide although not listed.
  for (std::uint32_t c = 0x20000; c <= 0x3FFFD; ++c) {
    data.wide[c] = 1;
  }
  return eachline(dir + "/EastAsianWidth.txt", [&](const std::string&, const auto& fields) {
    if (fields.size() < 2 || fields[0].empty()) {
      return;
    }
    const auto [first, last] = parserange(fields[0]);
    for (std::uint32_t c = first; c <= last; ++c) {
      data.wide[c] = fields[1] == "W" || fields[1] == "F" ? 1 : 0;
    }
  });
}

bool readproplist(const std::string& dir, database& data) {
  return eachline(dir + "/PropList.txt", [&](const std::string&, const auto& fields) {
    if (fields.size() >= 2 && fields[1] == "Prepended_Concatenation_Mark") {
      const auto [first, last] = parserange(fields[0]);
      for (std::uint32_t c = first; c <= last; ++c) {
        data.prepended[c] = true;
      }
    }
  });
}

// The values of Grapheme_Cluster_Break by the numbers the tables give them;
// graphemes.h names the same numbers, and Other is 0.
const char* const clusterbreaknames[] = {
    "Other",   "CR",          "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
    "Prepend", "SpacingMark", "L",  "V",       "T",      "LV",  "LVT"};
// And those of Indic_Conjunct_Break, None being 0.
const char* const conjunctbreaknames[] = {"None", "Linker", "Consonant", "Extend"};

template <std::size_t count>
int numberof(const char* const (&names)[count], const std::string& name) {
  for (std::size_t i = 0; i < count; ++i) {
    if (name == names[i]) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool readclusterbreaks(const std::string& dir, database& data) {
  bool known = true;
  const bool read = eachline(dir + "/auxiliary/GraphemeBreakProperty.txt", [&](const std::string&,
                                                                               const auto& fields) {
    if (fields.size() < 2 || fields[0].empty()) {
      return;
    }
    const int value = numberof(clusterbreaknames, fields[1]);
    if (value < 0) {
      std::cerr << "telquin_unicodetables: unknown Grapheme_Cluster_Break " << fields[1] << "\n";
      known = false;
      return;
    }
    const auto [first, last] = parserange(fields[0]);
    for (std::uint32_t c = first; c <= last; ++c) {
      data.clusterbreak[c] = value;
    }
  });
  return read && known;
}

bool readpictographic(const std::string& dir, database& data) {
  return eachline(dir + "/emoji/emoji-data.txt", [&](const std::string&, const auto& fields) {
    if (fields.size() >= 2 && fields[1] == "Extended_Pictographic") {
      const auto [first, last] = parserange(fields[0]);
      for (std::uint32_t c = first; c <= last; ++c) {
        data.pictographic.insert(c);
      }
    }
  });
}

// Indic_Conjunct_Break came with Unicode 15.1, in DerivedCoreProperties.txt
// as "InCB; Linker" and the like; an older database (or none of the file)
// leaves every code point at None.
bool readconjunctbreaks(const std::string& dir, database& data) {
  std::ifstream probe(dir + "/DerivedCoreProperties.txt");
  if (!probe) {
    return true;
  }
  bool known = true;
  const bool read =
      eachline(dir + "/DerivedCoreProperties.txt", [&](const std::string&, const auto& fields) {
        if (fields.size() < 3 || fields[1] != "InCB") {
          return;
        }
        const int value = numberof(conjunctbreaknames, fields[2]);
        if (value < 0) {
          std::cerr << "telquin_unicodetables: unknown Indic_Conjunct_Break " << fields[2] << "\n";
          known = false;
          return;
        }
        data.hasconjunctbreak = true;
        const auto [first, last] = parserange(fields[0]);
        for (std::uint32_t c = first; c <= last; ++c) {
          data.conjunctbreak[c] = value;
        }
      });
  return read && known;
}

// The accents, the only marks a search ignores: the combining diacritical
// blocks, the Hebrew points and cantillation marks and the Arabic marks.
// Every other mark (an Indic vowel sign or virama, a Thai tone mark, a kana
// voicing mark) makes another name, and stays.
bool isaccent(std::uint32_t c) {
  static const std::pair<std::uint32_t, std::uint32_t> accents[] = {
      {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},
      {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5}, {0x05C7, 0x05C7},
      {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
      {0x06E7, 0x06E8}, {0x06EA, 0x06ED}};
  return std::any_of(std::begin(accents), std::end(accents),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The letter x of the name "LATIN SMALL LETTER x WITH STROKE" (or BAR, or
// MIDDLE DOT, perhaps with more after it) or "LATIN SMALL LETTER DOTLESS x",
// as the name of its own small letter; empty for any other name.
std::string baseletterof(const std::string& name) {
  const std::string prefix = "LATIN SMALL LETTER ";
  const std::string rest = name.substr(prefix.size());
  if (rest.rfind("DOTLESS ", 0) == 0 && rest.find(' ', 8) == std::string::npos) {
    return prefix + rest.substr(8);
  }
  for (const char* with : {" WITH STROKE", " WITH BAR", " WITH MIDDLE DOT"}) {
    const auto at = rest.find(with);
    const auto after = at + std::string(with).size();
    if (at != std::string::npos && (after == rest.size() || rest[after] == ' ')) {
      return prefix + rest.substr(0, at);
    }
  }
  return "";
}

// The letters a person types for a letter: those found by their names, the
// ordinary forms of the fullwidth and halfwidth ones, and four that no
// decomposition gives.
void findbaseletters(database& data) {
  for (const auto& [name, code] : data.latinsmall) {
    const auto base = data.latinsmall.find(baseletterof(name));
    if (base != data.latinsmall.end()) {
      data.baseletter[code] = {base->second};
    }
  }
  for (const auto& [code, ordinary] : data.widthform) {
    data.baseletter[code] = {ordinary};
  }
  data.baseletter[0xE6] = {'a', 'e'};   // æ
  data.baseletter[0x153] = {'o', 'e'};  // œ
  data.baseletter[0xF0] = {'d'};        // ð
  data.baseletter[0xFE] = {'t', 'h'};   // þ
}

const codepoints& noparts() {
  static const codepoints none;
  return none;
}

// The fold of c before composition: its case folding or else its canonical
// decomposition, each of their code points folded again; an accent gives
// nothing, a letter with a base letter gives that one, folded again.
void foldinto(const database& data, std::uint32_t c, codepoints& out) {
  const auto folded = data.casefold.find(c);
  const auto decomposed = data.decomposition.find(c);
  const auto base = data.baseletter.find(c);
  const codepoints* parts = folded != data.casefold.end()            ? &folded->second
                            : decomposed != data.decomposition.end() ? &decomposed->second
                            : isaccent(c)                            ? &noparts()
                            : base != data.baseletter.end()          ? &base->second
                                                                     : nullptr;
  if (parts == nullptr) {
    out.push_back(c);
    return;
  }
  for (const std::uint32_t part : *parts) {
    foldinto(data, part, out);
  }
}

// The canonical decomposition of c in full, nothing folded.
void decomposeinto(const database& data, std::uint32_t c, codepoints& out) {
  const auto decomposed = data.decomposition.find(c);
  if (decomposed == data.decomposition.end()) {
    out.push_back(c);
    return;
  }
  for (const std::uint32_t part : decomposed->second) {
    decomposeinto(data, part, out);
  }
}

int classof(const database& data, std::uint32_t c) {
  const auto found = data.combiningclass.find(c);
  return found == data.combiningclass.end() ? 0 : found->second;
}

// The code points in canonical order, then composed by the compositions
// found (findcompositions), as NFC composes. No code point of a fold before
// composition is a Hangul syllable, so they are left to the program.
codepoints composed(const database& data, codepoints text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    for (std::size_t j = i; j > 0 && classof(data, text[j]) != 0 &&
                            classof(data, text[j - 1]) > classof(data, text[j]);
         --j) {
      std::swap(text[j], text[j - 1]);
    }
  }
  codepoints out;
  std::size_t starter = std::string::npos;
  for (const std::uint32_t c : text) {
    const int cc = classof(data, c);
    if (starter != std::string::npos &&
        (out.size() == starter + 1 || (classof(data, out.back()) < cc))) {
      const auto found = data.compositions.find({out[starter], c});
      if (found != data.compositions.end()) {
        out[starter] = found->second;
        continue;
      }
    }
    if (cc == 0) {
      starter = out.size();
    }
    out.push_back(c);
  }
  return out;
}

// The fold of c: folded, then composed.
codepoints foldof(const database& data, std::uint32_t c) {
  codepoints folded;
  foldinto(data, c, folded);
  return composed(data, folded);
}

bool isprimarycomposite(const database& data, std::uint32_t c, const codepoints& parts) {
  return parts.size() == 2 && data.excluded.count(c) == 0 && classof(data, c) == 0 &&
         classof(data, parts[0]) == 0;
}

// The canonical compositions the fold composes by: those of the characters
// that fold to their own decomposition. Fails when the fold could give the
// parts of another composition (then a composed fold would not be a fold),
// or when an ASCII letter begins one (the program passes ASCII on at once).
bool findcompositions(database& data) {
  std::vector<std::uint32_t> others;
  for (const auto& [c, parts] : data.decomposition) {
    if (!isprimarycomposite(data, c, parts)) {
      continue;
    }
    codepoints folded;
    codepoints decomposed;
    foldinto(data, c, folded);
    decomposeinto(data, c, decomposed);
    if (folded == decomposed) {
      data.compositions[{parts[0], parts[1]}] = c;
    } else {
      others.push_back(c);
    }
  }
  for (const std::uint32_t c : others) {
    const codepoints& parts = data.decomposition.at(c);
    if (foldof(data, parts[0]) == codepoints{parts[0]} &&
        foldof(data, parts[1]) == codepoints{parts[1]}) {
      std::cerr << "telquin_unicodetables: the fold composes U+" << std::hex << c
                << " but does not keep it\n";
      return false;
    }
  }
  for (const auto& [parts, c] : data.compositions) {
    if (parts.first < 0x80) {
      std::cerr << "telquin_unicodetables: U+" << std::hex << c << " begins with ASCII\n";
      return false;
    }
  }
  return true;
}

// Whether the fold of c may change with what comes before it: it is empty
// (an accent, which the characters on either side see past), or it begins
// with a mark that is ordered or composed with the letter before, or with
// the second part of a composition (a Hangul vowel or final among them).
bool joins(const database& data, const codepoints& folded) {
  if (folded.empty() || classof(data, folded[0]) != 0) {
    return true;
  }
  const std::uint32_t c = folded[0];
  if ((c >= 0x1161 && c <= 0x1175) || (c >= 0x11A8 && c <= 0x11C2)) {
    return true;
  }
  return std::any_of(data.compositions.begin(), data.compositions.end(),
                     [c](const auto& composition) { return composition.first.second == c; });
}

void appendutf8(std::uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int widthof(const database& data, std::uint32_t c) {
  const auto category = data.category.find(c);
  if (category != data.category.end()) {
    const std::string& gc = category->second;
    const bool seen = c == 0xAD || data.prepended.count(c) != 0;
    if (gc == "Mn" || gc == "Me" || ((gc == "Cc" || gc == "Cf") && !seen)) {
      return 0;
    }
  }
  if (c >= 0x1160 && c <= 0x11FF) {
    return 0;  // conjoining Hangul vowels and finals join the syllable before
  }
  const auto wide = data.wide.find(c);
  return wide != data.wide.end() && wide->second == 1 ? 2 : 1;
}

void writebytes(const char* name, const std::string& pool, std::ostream& out) {
  out << "inline constexpr std::size_t " << name << "size = " << pool.size() << ";\n"
      << "inline constexpr unsigned char " << name << "[" << pool.size() << "] = {";
  for (std::size_t i = 0; i < pool.size(); ++i) {
    out << (i % 16 == 0 ? "\n" : " ") << static_cast<unsigned>(static_cast<unsigned char>(pool[i]))
        << ",";
  }
  out << "\n};\n\n";
}

// The index of the folds, so that a code point's entry is found in two
// steps rather than by a search: for each block of 128 code points its
// number in foldindex (0, a block of zeros, for one without a fold), and
// there for each code point its entry in folds plus one (0 for none).
void writefoldindex(const std::vector<std::uint32_t>& entered, std::ostream& out) {
  std::vector<std::uint16_t> blocks(0x110000 >> 7, 0);
  std::vector<std::uint16_t> index(128, 0);
  for (std::size_t i = 0; i < entered.size(); ++i) {
    const std::uint32_t c = entered[i];
    if (blocks[c >> 7] == 0) {
      blocks[c >> 7] = static_cast<std::uint16_t>(index.size() / 128);
      index.resize(index.size() + 128, 0);
    }
    index[std::size_t{blocks[c >> 7]} * 128 + (c & 127)] = static_cast<std::uint16_t>(i + 1);
  }
  for (const auto& [name, values] : {std::pair{"foldblocks", &blocks}, {"foldindex", &index}}) {
    out << "inline constexpr std::uint16_t " << name << "[" << values->size() << "] = {";
    for (std::size_t i = 0; i < values->size(); ++i) {
      out << (i % 16 == 0 ? "\n" : " ") << (*values)[i] << ",";
    }
    out << "\n};\n\n";
  }
}

// Fails when the bytes of the folds pass what an entry's offset can hold,
// or the folds what the index can number.
bool writefolds(const database& data, std::ostream& out) {
  std::string pool;
  std::ostringstream entries;
  std::vector<std::uint32_t> entered;
  std::size_t count = 0;
  std::size_t growth = 1;
  for (std::uint32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    const codepoints folded = foldof(data, c);
    const bool joining = joins(data, folded);
    if (folded == codepoints{c} && !joining) {
      continue;
    }
    std::string bytes;
    for (const std::uint32_t part : folded) {
      appendutf8(part, bytes);
    }
    std::string own;
    appendutf8(c, own);
    growth = std::max(growth, (bytes.size() + own.size() - 1) / own.size());
    entries << "{0x" << std::hex << c << std::dec << ", " << pool.size() << ", " << bytes.size()
            << ", " << (joining ? "true" : "false") << "},\n";
    pool += bytes;
    entered.push_back(c);
    ++count;
  }
  out << "// A code point's fold, as bytes of foldbytes, and whether it may change\n"
      << "// with what comes before it (joins): then the fold composes across them.\n"
      << "struct foldentry {\n  std::uint32_t codepoint;\n  std::uint16_t offset;\n"
      << "  std::uint8_t length;\n  bool joins;\n};\n\n"
      << "// No fold has more than this many times the bytes of its code point.\n"
      << "inline constexpr int foldgrowth = " << growth << ";\n\n"
      << "inline constexpr foldentry folds[" << count << "] = {\n"
      << entries.str() << "};\n\n";
  writebytes("foldbytes", pool, out);
  writefoldindex(entered, out);
  if (pool.size() > 0xFFFF || count >= 0xFFFF) {
    std::cerr << "telquin_unicodetables: " << count << " folds in " << pool.size() << " bytes\n";
    return false;
  }
  return true;
}

// The combining classes of the marks a fold can hold, as ranges.
void writeclasses(const database& data, std::ostream& out) {
  std::ostringstream ranges;
  std::size_t count = 0;
  auto kept = [&](std::uint32_t c) {
    return data.combiningclass.count(c) != 0 && foldof(data, c) == codepoints{c};
  };
  for (const auto& [c, cc] : data.combiningclass) {
    if (!kept(c) || (kept(c - 1) && classof(data, c - 1) == cc)) {
      continue;
    }
    std::uint32_t last = c;
    while (kept(last + 1) && classof(data, last + 1) == cc) {
      ++last;
    }
    ranges << "{0x" << std::hex << c << ", 0x" << last << std::dec << ", " << cc << "},\n";
    ++count;
  }
  out << "// Canonical combining classes, where not 0, of the marks a fold keeps.\n"
      << "struct classrange {\n  std::uint32_t first;\n  std::uint32_t last;\n"
      << "  std::uint8_t combiningclass;\n};\n\n"
      << "inline constexpr classrange classes[" << count << "] = {\n"
      << ranges.str() << "};\n\n";
}

// The compositions, by their parts and by what they compose (Hangul
// syllables are composed by rule, not listed).
void writecompositions(const database& data, std::ostream& out) {
  std::vector<std::pair<std::uint32_t, std::string>> rows;
  for (const auto& [parts, c] : data.compositions) {
    std::ostringstream row;
    row << "{0x" << std::hex << parts.first << ", 0x" << parts.second << ", 0x" << c << "},\n";
    rows.emplace_back(c, row.str());
  }
  out << "// A canonical composition whose parts and result a fold keeps.\n"
      << "struct composition {\n  std::uint32_t first;\n  std::uint32_t second;\n"
      << "  std::uint32_t composite;\n};\n\n"
      << "// By first, then second.\ninline constexpr composition compositions[" << rows.size()
      << "] = {\n";
  for (const auto& row : rows) {
    out << row.second;
  }
  std::sort(rows.begin(), rows.end());
  out << "};\n\n// By composite.\ninline constexpr composition decompositions[" << rows.size()
      << "] = {\n";
  for (const auto& row : rows) {
    out << row.second;
  }
  out << "};\n\n";
}

void writewidths(const database& data, std::ostream& out) {
  out << "// Ranges of code points that take no column or two.\nstruct widthrange {\n"
      << "  std::uint32_t first;\n  std::uint32_t last;\n  std::uint8_t width;\n};\n\n";
  std::ostringstream ranges;
  std::size_t rangecount = 0;
  int current = 1;
  std::uint32_t first = 0;
  for (std::uint32_t c = 0x80; c <= 0x110000; ++c) {
    const int width = c <= 0x10FFFF ? widthof(data, c) : 1;
    if (width != current) {
      if (current != 1) {
        ranges << "{0x" << std::hex << first << ", 0x" << c - 1 << std::dec << ", " << current
               << "},\n";
        ++rangecount;
      }
      current = width;
      first = c;
    }
  }
  out << "inline constexpr widthrange widths[" << rangecount << "] = {\n"
      << ranges.str() << "};\n\n";
}

// The grapheme cluster properties of a code point in one byte: its
// Grapheme_Cluster_Break in the low four bits, Extended_Pictographic in bit
// 4, Indic_Conjunct_Break in bits 5 and 6.
int clusterpropertiesof(const database& data, std::uint32_t c) {
  const auto found = data.clusterbreak.find(c);
  const auto conjunct = data.conjunctbreak.find(c);
  return (found == data.clusterbreak.end() ? 0 : found->second) |
         (data.pictographic.count(c) != 0 ? 0x10 : 0) |
         (conjunct == data.conjunctbreak.end() ? 0 : conjunct->second << 5);
}

// Ranges of code points with the same properties, every code point but those
// of the default ones (0) in one, in order, for a binary search.
void writeclusterproperties(const database& data, std::ostream& out) {
  out << "// Ranges of code points with the same grapheme cluster properties, in order;\n"
      << "// a code point in none has the default ones, 0.\nstruct clusterrange {\n"
      << "  std::uint32_t first;\n  std::uint32_t last;\n  std::uint8_t properties;\n};\n\n"
      << "// Whether the database has Indic_Conjunct_Break (15.1 and later).\n"
      << "inline constexpr bool hasconjunctbreak = " << (data.hasconjunctbreak ? "true" : "false")
      << ";\n\n";
  std::ostringstream ranges;
  std::size_t rangecount = 0;
  int current = 0;
  std::uint32_t first = 0;
  for (std::uint32_t c = 0; c <= 0x110000; ++c) {
    const int properties = c <= 0x10FFFF ? clusterpropertiesof(data, c) : 0;
    if (properties != current) {
      if (current != 0) {
        ranges << "{0x" << std::hex << first << ", 0x" << c - 1 << std::dec << ", " << current
               << "},\n";
        ++rangecount;
      }
      current = properties;
      first = c;
    }
  }
  out << "inline constexpr clusterrange clusterproperties[" << rangecount << "] = {\n"
      << ranges.str() << "};\n\n";
}

bool writetables(const database& data, std::ostream& out) {
  out << "// Generated by telquin_unicodetables from the Unicode Character Database "
      << data.version
      << "; do not edit.\n#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\n"
      << "namespace telquin::unicodedata {\n\n"
      << "inline constexpr char version[] = \"" << data.version << "\";\n\n";
  if (!writefolds(data, out)) {
    return false;
  }
  writeclasses(data, out);
  writecompositions(data, out);
  writewidths(data, out);
  writeclusterproperties(data, out);
  out << "}  // namespace telquin::unicodedata\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: telquin_unicodetables DIRECTORY OUTPUT\n";
    return 2;
  }
  database data;
  const std::string dir = argv[1];
  if (!readunicodedata(dir, data) || !readcasefolding(dir, data) ||
      !readcompositionexclusions(dir, data) || !readeastasianwidth(dir, data) ||
      !readproplist(dir, data) || !readclusterbreaks(dir, data) || !readpictographic(dir, data) ||
      !readconjunctbreaks(dir, data)) {
    return 1;
  }
  findbaseletters(data);
  if (!findcompositions(data)) {
    return 1;
  }
  std::ofstream out(argv[2]);
  if (!writetables(data, out)) {
    return 1;
  }
  out.close();
  if (!out) {
    std::cerr << "telquin_unicodetables: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
