// libFuzzer entry point: any bytes as the lines typed at the searches over a
// small fixed UTF-8 list of names in several scripts and forms. Each search,
// with 1 worker, and for a share of the inputs with 2, 3 and 7 too, must print what the plain
// method on utf8proc (plainunicode.h) prints; a difference is a finding. Lines of 80 bytes or
// more, at which the program ends, are left out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plainunicode.h"
#include "scratch.h"
#include "streamconsole.h"
#include "targets.h"

namespace telquin::fuzz {
namespace {

// Zoë precomposed and decomposed, a final sigma, Cyrillic, a wide Chinese
// name, an emoji, ß, the fi ligature, the Turkish İ and ı, and an ASCII name;
// names whose vowel signs and voicing marks stay (one written apart) and
// whose harakat go, stroke letters, þ and æ, Hangul in jamo, fullwidth
// letters and ᾞ.
const std::vector<plainunicode::person>& fixture() {
  static const std::vector<plainunicode::person> people = {
      {"Zo\xC3\xAB", "Lindqvist", "555 0101"},
      {"Zoe\xCC\x88", "Berg", "555 0102"},
      {"\xCE\x93\xCE\xB5\xCF\x8E\xCF\x81\xCE\xB3\xCE\xB9\xCE\xBF\xCF\x82",
       "\xCE\x9D\xCE\xB9\xCE\xBA\xCE\xBF\xCE\xBB\xCE\xAC\xCE\xBF\xCF\x85", "555 0103"},
      {"\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",
       "\xD0\xA1\xD0\xBE\xD0\xBA\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2", "555 0104"},
      {"\xE7\xA7\x80\xE8\x8B\xB1", "\xE7\x8E\x8B", "555 0105"},
      {"Sam", "\xF0\x9F\x90\x99", "555 0106"},
      {"Lena",
       "Stra\xC3\x9F"
       "e",
       "555 0107"},
      {"\xEF\xAC\x81na", "Roy", "555 0108"},
      {"\xC4\xB0pek", "Y\xC4\xB1lmaz", "555 0109"},
      {"Anne", "Small", "555 0110"},
      {"\xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE", "\xE0\xA4\xB8\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xB9",
       "555 0111"},  // राम सिंह
      {"\xE0\xB8\xAA\xE0\xB8\xB8\xE0\xB8\x94\xE0\xB8\xB2",
       "\xE0\xB9\x83\xE0\xB8\x88\xE0\xB8\x94\xE0\xB8\xB5", "555 0112"},  // สุดา ใจดี
      {"\xE3\x82\xB1\xE3\x83\xB3", "\xE3\x82\xAB\xE3\x82\x99\xE3\x83\x88\xE3\x82\xA6",
       "555 0113"},  // ケン ガトウ, the voicing mark apart
      {"\xD9\x85\xD9\x8F\xD8\xAD\xD9\x8E\xD9\x85\xD9\x8E\xD9\x91\xD8\xAF",
       "\xD8\xB9\xD9\x84\xD9\x8A", "555 0114"},                 // مُحَمَّد علي
      {"\xC5\x81ukasz", "\xC3\x9E\xC3\xB3r", "555 0115"},       // Łukasz Þór
      {"I\xC5\x9F\xC4\xB1k", "\xC3\x86r\xC3\xB8", "555 0116"},  // Işık Ærø
      {"\xE1\x84\x89\xE1\x85\xA5\xE1\x84\x8C\xE1\x85\xAE\xE1\x86\xAB",
       "\xE1\x84\x80\xE1\x85\xB5\xE1\x86\xB7", "555 0117"},  // 서준 김 in jamo
      {"\xEF\xBC\xAD\xEF\xBC\xA9\xEF\xBC\xAB\xEF\xBC\xA1", "\xE1\xBE\x9E\xCE\xB4\xCE\xB7",
       "555 0118"},  // ＭＩＫＡ ᾞδη
  };
  return people;
}

// The fixture loaded once, as the program loads a list.
const phonetables& loaded() {
  static const phonetables* tables = [] {
    std::string list;
    for (const plainunicode::person& someone : fixture()) {
      std::string phone = someone.phone;
      phone[3] = '-';
      list += someone.first + " " + someone.second + " " + phone + "\n";
    }
    const char* path = scratchpath();
    writefile(path, reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
    sink discard;
    // Kept for the whole run, like the program's tables.
    return loadlist(path, discard.stream()).tables.release();
  }();
  return *tables;
}

}  // namespace
}  // namespace telquin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telquin;
  const phonetables& tables = fuzz::loaded();
  static searchmarks marks(tables.numpeople());
  // The fixture's folds and result lines, the same at every search.
  static const std::vector<plainunicode::preparedperson> ready =
      plainunicode::prepared(fuzz::fixture());
  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool withworkers = fuzz::checksworkers<fuzz::unicodeworkershare>(data, size);
  std::size_t from = 0;
  for (int search = 0; search < 16 && from <= input.size(); ++search) {
    std::size_t end = input.find('\n', from);
    if (end == std::string::npos) {
      end = input.size();
    }
    const std::string typed = input.substr(from, end - from);
    from = end + 1;
    // The program takes a CR just before the LF for part of the line end.
    std::string line = typed;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.size() >= 80) {
      continue;
    }
    const std::string expected = plainunicode::search(ready, line);
    for (const int workers : {1, 2, 3, 7}) {
      if (workers > 1 && !withworkers) {
        break;
      }
      fuzz::source in(typed + "\n");
      fuzz::sink out;
      telquin::testing::streamconsole console;
      mysearch(console, tables, marks, in.stream(), out.stream(), workers);
      if (out.text() != expected) {
        std::fprintf(stderr,
                     "fuzz_unicode: typed \"%s\" with %d workers printed\n%s\nwhere the plain "
                     "method prints\n%s\n",
                     line.c_str(), workers, out.text().c_str(), expected.c_str());
        std::abort();
      }
    }
  }
  return 0;
}
