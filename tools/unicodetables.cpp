// Writes the Unicode tables of telquin as a C++ header, from the files of
// the Unicode Character Database (UnicodeData.txt, CaseFolding.txt,
// EastAsianWidth.txt, PropList.txt), at build time and on every platform, so that the Linux
// and the Windows programs fold and measure names alike. It is our own
// because the library that does this on Linux (utf8proc) has no source in
// Debian to build into the Windows programs; the unit tests compare the
// folding with utf8proc's where it is installed.
//
// Usage: telquin_unicodetables DIRECTORY OUTPUT
//
// The tables:
// - the fold of every code point whose fold is not itself: full case folding
//   (CaseFolding.txt, statuses C and F), canonical decomposition, and every
//   mark (general category M) dropped, applied until nothing changes, as
//   UTF-8 bytes;
// - the display width of the code points that do not take one column, as
//   terminals count them: none for the marks that do not space (Mn, Me),
//   the control and format characters (Cc, Cf) but the soft hyphen and the
//   prepended concatenation marks, which are seen, and the conjoining vowels
//   and finals of Hangul; two for the East Asian wide and fullwidth ones.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using codepoints = std::vector<std::uint32_t>;

struct database {
  std::map<std::uint32_t, std::string> category;      // general category
  std::map<std::uint32_t, codepoints> decomposition;  // canonical only
  std::map<std::uint32_t, codepoints> casefold;       // statuses C and F
  std::map<std::uint32_t, int> wide;                  // 1 for W and F
  std::map<std::uint32_t, bool> prepended;            // Prepended_Concatenation_Mark
  std::string version;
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
    if (!fields[5].empty() && fields[5][0] != '<') {
      data.decomposition[code] = parsecodes(fields[5]);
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

bool ismark(const database& data, std::uint32_t c) {
  const auto found = data.category.find(c);
  return found != data.category.end() && found->second[0] == 'M';
}

// The fold of c: marks dropped, then the case folding or else the canonical
// decomposition, each of their code points folded again.
void foldinto(const database& data, std::uint32_t c, codepoints& out) {
  if (ismark(data, c)) {
    return;
  }
  const auto folded = data.casefold.find(c);
  const auto decomposed = data.decomposition.find(c);
  const codepoints* parts = folded != data.casefold.end()            ? &folded->second
                            : decomposed != data.decomposition.end() ? &decomposed->second
                                                                     : nullptr;
  if (parts == nullptr) {
    out.push_back(c);
    return;
  }
  for (const std::uint32_t part : *parts) {
    foldinto(data, part, out);
  }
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

void writetables(const database& data, std::ostream& out) {
  out << "// Generated by telquin_unicodetables from the Unicode Character Database "
      << data.version << "; do not edit.\n#pragma once\n\n#include <cstdint>\n\n"
      << "namespace telquin::unicodedata {\n\n"
      << "inline constexpr char version[] = \"" << data.version << "\";\n\n";

  std::string pool;
  std::ostringstream entries;
  std::size_t count = 0;
  std::size_t growth = 1;
  for (std::uint32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    codepoints folded;
    foldinto(data, c, folded);
    if (folded.size() == 1 && folded[0] == c) {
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
            << "},\n";
    pool += bytes;
    ++count;
  }
  out << "// A code point's fold, as bytes of foldbytes.\nstruct foldentry {\n"
      << "  std::uint32_t codepoint;\n  std::uint16_t offset;\n  std::uint8_t length;\n};\n\n"
      << "// No fold has more than this many times the bytes of its code point.\n"
      << "inline constexpr int foldgrowth = " << growth << ";\n\n"
      << "inline constexpr foldentry folds[" << count << "] = {\n"
      << entries.str() << "};\n\n"
      << "inline constexpr unsigned char foldbytes[" << pool.size() << "] = {";
  for (std::size_t i = 0; i < pool.size(); ++i) {
    out << (i % 16 == 0 ? "\n" : " ") << static_cast<unsigned>(static_cast<unsigned char>(pool[i]))
        << ",";
  }
  out << "\n};\n\n";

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
      << ranges.str() << "};\n\n}  // namespace telquin::unicodedata\n";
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
      !readeastasianwidth(dir, data) || !readproplist(dir, data)) {
    return 1;
  }
  std::ofstream out(argv[2]);
  writetables(data, out);
  out.close();
  if (!out) {
    std::cerr << "telquin_unicodetables: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
